#pragma once
// Records the events and subscriber messages of variables in one sequence,
// so that tests can assert their order.
#include "ecu/SerialData.h"

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class TEventLog {
public:
    QStringList Lines;

    void Add(const QString& line) { Lines << line; }
    void Clear() { Lines.clear(); }

    // Hooks every event of the variable to the log.
    void Watch(TZorSerialData& v)
    {
        v.BeforeGetData = [this](TZorSerialData*) { Add(QStringLiteral("BeforeGetData")); };
        v.OnGetData = [this](TZorSerialData*) { Add(QStringLiteral("OnGetData")); };
        v.OnSetData = [this](TZorSerialData*) { Add(QStringLiteral("OnSetData")); };
        v.BeforeSetData = [this](TZorSerialData*, double& x, double, int row, int col, bool&) {
            Add(QStringLiteral("BeforeSetData %1 %2 %3").arg(x).arg(row).arg(col));
        };
        v.OnError = [this](TZorSerialData*, int code, bool writing) {
            Add(QStringLiteral("OnError %1 %2").arg(code).arg(writing ? "write" : "read"));
        };
    }
};

// A control: records the messages it receives.
class TRecordingControl : public MessageTarget {
public:
    explicit TRecordingControl(TEventLog* log = nullptr, QString name = {})
        : log(log)
        , name(std::move(name))
    {
    }

    struct TMessage {
        unsigned Message;
        WPARAM W;
        LPARAM L;
    };
    std::vector<TMessage> Messages;
    std::function<void()> OnMessage;

    int Count(unsigned message) const
    {
        int n = 0;
        for (const TMessage& m : Messages)
            n += m.Message == message;
        return n;
    }

    LRESULT HandleMessage(unsigned message, WPARAM w, LPARAM l) override
    {
        Messages.push_back({message, w, l});
        if (log) {
            const char* text = message == WM_SERIALDATA_CHANGED ? "CHANGED"
                : message == WM_SERIALDATA_ERROR                ? "ERROR"
                : message == WM_SERIALDATA_DIMENSION            ? "DIMENSION"
                                                                : "MESSAGE";
            log->Add(name.isEmpty() ? QString::fromLatin1(text)
                                    : QStringLiteral("%1 %2").arg(name, QString::fromLatin1(text)));
        }
        if (OnMessage)
            OnMessage();
        return 0;
    }

private:
    TEventLog* log;
    QString name;
};
