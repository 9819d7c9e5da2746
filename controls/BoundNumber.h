#pragma once
// The binding of a control to an ECU number: the subscription, and the
// value steps that the bound controls share.
#include "ecu/SerialData.h"

class TZorNumber;

class TNumberBinding {
public:
    explicit TNumberBinding(MessageTarget* control)
        : m_link(control)
    {
    }

    TZorNumber* Value() const;
    // Unsubscribes from the previous number and subscribes to the new one.
    void SetValue(TZorNumber* variable);

    // For WM_SERIALDATA_CHANGED and WM_SERIALDATA_REFRESH (whose buffer's raw
    // value is taken first): the number's user value. False for other
    // messages and while unbound.
    bool MessageValue(unsigned message, WPARAM wParam, double& value) const;
    // Reads the number again from the ECU: the read's success (true while
    // unbound) and its user value, the previous one after a failed read.
    bool Reread(double& value) const;

private:
    TSerialDataLink m_link;
};
