#include "controls/HeldValues.h"

#include "ecu/ZorMatrix.h"
#include "ecu/ZorVector.h"

#include <QBitmap>
#include <QImage>

#include <cmath>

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

double UserValueOnceWritten(TZorVector* vector, int index, double x)
{
    const int raw = vector->ConvertToEcuAt(x, index, nullptr);
    return IsConversionError(raw) ? x : vector->ConvertToUserAt(raw, index);
}

double UserStep(TZorSerialData* variable)
{
    if (!variable)
        return 0;
    if (variable->Precision() > 0)
        return variable->Precision();
    if (variable->Transformation() == ttNone)
        return 1;
    if (variable->Transformation() != ttFormula)
        return 0;
    // (A x + B) / (C x + D) is linear only while C is 0.
    const TCoefficients k = variable->GetCoefficients();
    return k.C == 0 && k.D != 0 ? std::fabs(k.A / k.D) : 0;
}

std::vector<double> HeldUserValues(TZorVector* vector)
{
    std::vector<double> values;
    if (!vector)
        return values;
    for (int i = 0; i < vector->ArrayDimension(); ++i) {
        double v = 0;
        HeldUserValueAt(vector, i, v);
        values.push_back(v);
    }
    return values;
}

QPixmap TransparentPicture(const QPixmap& picture)
{
    if (picture.isNull())
        return picture;
    const QImage image = picture.toImage();
    QPixmap result = picture;
    result.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    return result;
}
