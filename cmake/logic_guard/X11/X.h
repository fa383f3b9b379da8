// Found before the real header only when a logic file is compiled: every
// header of this module includes this one, so any use of it stops the build.
#error "logic layer: X11 is not available here; put code that needs it in the forms or platform layer"
// This include of a missing file ends the compile here, before the header
// that included this one fills the log with follow-up errors.
#include "(the logic layer stops here)"
