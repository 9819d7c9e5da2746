#pragma once
// The user values a variable holds, converted without any transfer: what the
// map controls paint.
#include <QPixmap>

#include <vector>

class TZorMatrix;
class TZorVector;

// False (out untouched) outside the table or the array.
bool HeldUserValueAt(TZorMatrix* matrix, int row, int col, double& out);
bool HeldUserValueAt(TZorVector* vector, int index, double& out);
// The user value element index of a vector holds once x is written to it:
// limited, converted and shown again as the unit's value; x itself when it
// does not convert (such a write is refused).
double UserValueOnceWritten(TZorVector* vector, int index, double x);
// Every element of a vector; empty without one.
std::vector<double> HeldUserValues(TZorVector* vector);
// A picture made transparent: its bottom-left pixel's colour is left out.
QPixmap TransparentPicture(const QPixmap& picture);
