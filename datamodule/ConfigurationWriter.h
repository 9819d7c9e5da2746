#pragma once
// The records of a configuration, written in component order and closed by
// the record of the ECU family that wrote them: the one writer of
// configuration text, for saved files and for the shipped defaults and
// vehicle parameters alike.
#include <QString>

#include <functional>
#include <span>
#include <vector>

class TCustomIniFile;
class TZorSerialData;

// Every variable except the live-packet values writes its record; a
// variable whose record could not be written is added to failed.
// after(index, variable) runs after each variable, of any kind. True when
// every record was written.
bool WriteConfigurationRecords(std::span<TZorSerialData* const> variables, TCustomIniFile& ini, int fileClass,
                               std::vector<const TZorSerialData*>& failed,
                               const std::function<void(int index, TZorSerialData* variable)>& after = {});
