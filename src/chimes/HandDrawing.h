#pragma once
// The clock hands: bmp_rotate copies an upright hand picture, turned clockwise by an angle
// about its centre, onto the centre of the face, pixel by pixel, leaving the face wherever
// the hand picture is pure white or has no pixel.
#include <QImage>

namespace tolvane::chimes {

// The hands' angles for hour H (0 to 23) and minute M of the local time: both show the
// minute after the current one. 6.28 stands for a full turn.
float hourAngle(int hour, int minute);
float minuteAngle(int minute);

// Turns source clockwise by theta radians about its centre onto destination's centre
// (plus one pixel right and down), by rounded polar coordinates over the square of
// half-size n around the centre. Reads source, writes destination, nothing else.
void bmp_rotate(const QImage& source, QImage& destination, float theta);

// The same result, computed point by point with no shortcut: the reference that the fast
// form is checked against.
void bmp_rotate_reference(const QImage& source, QImage& destination, float theta);

// Half-to-even rounding to a whole number, as the drawing rounds every value.
int roundEven(double v);

}  // namespace tolvane::chimes
