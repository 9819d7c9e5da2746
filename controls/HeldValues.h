#pragma once
// The user values a variable holds, converted without any transfer: what the
// map controls paint.
#include <QPixmap>

#include <vector>

class TZorMatrix;
class TZorSerialData;
class TZorVector;

// False (out untouched) outside the table or the array.
bool HeldUserValueAt(TZorMatrix* matrix, int row, int col, double& out);
bool HeldUserValueAt(TZorVector* vector, int index, double& out);
// The user value element index of a vector holds once x is written to it:
// limited, converted and shown again as the unit's value; x itself when it
// does not convert (such a write is refused).
double UserValueOnceWritten(TZorVector* vector, int index, double x);
// The least difference between two user values a variable holds: its
// precision when it has one, else one raw step of a linear conversion (1
// without a conversion); 0 when its conversion has no steady step.
double UserStep(TZorSerialData* variable);
// Every element of a vector; empty without one.
std::vector<double> HeldUserValues(TZorVector* vector);
// A picture made transparent: its bottom-left pixel's colour is left out.
QPixmap TransparentPicture(const QPixmap& picture);
