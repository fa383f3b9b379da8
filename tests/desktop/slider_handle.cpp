/*
 * Fills a style option from the slider's current range, position and look, then asks the slider's
 * own style where it draws the handle and returns that rectangle's centre.
 */
#include "desktop/slider_handle.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kiru::test {

QPoint sliderHandleCentre(const QSlider& slider) {
  QStyleOptionSlider option;
  option.initFrom(&slider);
  // With the live position and range, the style places the handle where it is drawn now.
  option.subControls = QStyle::SC_All;
  option.orientation = slider.orientation();
  option.minimum = slider.minimum();
  option.maximum = slider.maximum();
  option.sliderPosition = slider.sliderPosition();
  option.sliderValue = slider.value();
  option.singleStep = slider.singleStep();
  option.pageStep = slider.pageStep();
  option.tickPosition = slider.tickPosition();
  option.upsideDown = slider.invertedAppearance();
  return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
}

}  // namespace kiru::test
