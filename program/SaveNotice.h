#pragma once
// The message of a save that failed: the writer's own text, and when the
// writing itself failed (disk full, file too large) the note that the
// previous file was kept.
#include <QString>

class TTranslator;
enum class TSaveResult;

QString SaveFailureText(const QString& text, TSaveResult result, const TTranslator* translator);
