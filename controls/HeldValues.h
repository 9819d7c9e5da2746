#pragma once
// The user values a variable holds, converted without any transfer: what the
// map controls paint.
class TZorMatrix;
class TZorVector;

// False (out untouched) outside the table or the array.
bool HeldUserValueAt(TZorMatrix* matrix, int row, int col, double& out);
bool HeldUserValueAt(TZorVector* vector, int index, double& out);
