# Runs one fuzz target on its seeds: RUNS inputs with a fixed seed, or for
# SECONDS seconds. New inputs go to WORK/corpus, never into the source tree.
#   cmake -DFUZZER=… -DFUZZ_TARGET=… -DSOURCE_DIR=… -DAPPDIR=… -DWORK=… (-DRUNS=n | -DSECONDS=s) -P run_fuzzer.cmake
file(REMOVE_RECURSE ${WORK}/seeds)
if(DEFINED RUNS)
  file(REMOVE_RECURSE ${WORK}/corpus)  # the same inputs on every run
endif()
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/seeds ${WORK}/artifacts)
file(GLOB seeds ${SOURCE_DIR}/fuzz/seeds/${FUZZ_TARGET}/*)
if(FUZZ_TARGET STREQUAL "selector_record")
  file(GLOB shipped ${APPDIR}/Config/*.lib)
  list(APPEND seeds ${shipped})
elseif(FUZZ_TARGET STREQUAL "ini_reader")
  list(APPEND seeds ${SOURCE_DIR}/data/Config/config.ini)
endif()
if(seeds)
  file(COPY ${seeds} DESTINATION ${WORK}/seeds)
endif()
if(DEFINED RUNS)
  set(limit -runs=${RUNS} -seed=1 -max_len=1024)
else()
  set(limit -max_total_time=${SECONDS} -max_len=4096)
endif()
execute_process(
  COMMAND ${FUZZER} ${limit} -rss_limit_mb=1024 -timeout=10 -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${WORK}/seeds
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fuzz_${FUZZ_TARGET} found a fault; the input is in ${WORK}/artifacts")
endif()
