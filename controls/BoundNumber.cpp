#include "controls/BoundNumber.h"

#include "ecu/ZorNumber.h"

TZorNumber* TNumberBinding::Value() const
{
    return static_cast<TZorNumber*>(m_link.Data());
}

void TNumberBinding::SetValue(TZorNumber* variable)
{
    m_link.SetData(variable);
}

bool TNumberBinding::MessageValue(unsigned message, WPARAM wParam, double& value) const
{
    TZorNumber* v = Value();
    if (!v || (message != WM_SERIALDATA_CHANGED && message != WM_SERIALDATA_REFRESH))
        return false;
    if (message == WM_SERIALDATA_REFRESH)
        v->SetEcuValueLocal(reinterpret_cast<const int*>(wParam));
    v->ReadUserValue(value);
    return true;
}

bool TNumberBinding::Reread(double& value) const
{
    TZorNumber* v = Value();
    if (!v)
        return true;
    const bool ok = v->Refresh();
    value = v->ConvertToUser(v->RawValue());
    return ok;
}
