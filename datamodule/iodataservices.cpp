// Services of the data module that its construction uses, and the recorder
// timer's handler, which has nothing to do.
#include "datamodule/iodata.h"

#include "program/ProgramGlobals.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"

#include <vector>

namespace {
constexpr double GasSequenceDefaults[] = {0, 17, 34, 51, 68, 85, 102, 119};
constexpr int ShortGasSequence = 4;
}

void TSerialDataModule::SetGasSequenceLength(bool write, int n)
{
    TZorVector* sequence = Vector(u"SequenzaGas");
    if (!sequence)
        return;
    sequence->SetArrayDimension(n);
    const int defaults = n > ShortGasSequence ? int(std::size(GasSequenceDefaults)) : ShortGasSequence;
    for (int i = 0; i < defaults && i < sequence->ArrayDimension(); ++i)
        sequence->SetDefaultValueAt(i, GasSequenceDefaults[i]);
    sequence->ApplyDefaultValue(write);
}

int TSerialDataModule::GetInjectorTypeCode(int index) const
{
    if (index < 0 || size_t(index) >= InjectorList.size())
        return -1;
    return InjectorList[size_t(index)]->CodiceIniettore;
}

void TSerialDataModule::RecordTimerTimer() {}
