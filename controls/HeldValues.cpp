#include "controls/HeldValues.h"

#include "ecu/ZorMatrix.h"
#include "ecu/ZorVector.h"

bool HeldUserValueAt(TZorMatrix* matrix, int row, int col, double& out)
{
    if (!matrix || row < 0 || col < 0 || row >= matrix->RowCount() || col >= matrix->ColCount())
        return false;
    out = matrix->ConvertToUser(matrix->RawAt(row, col));
    return true;
}

bool HeldUserValueAt(TZorVector* vector, int index, double& out)
{
    if (!vector || index < 0 || index >= vector->ArrayDimension())
        return false;
    out = vector->ConvertToUserAt(vector->RawValues()[index], index);
    return true;
}
