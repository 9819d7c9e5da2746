#pragma once
// The data module as start-up builds it, with the simulated ECU's control
// export at hand: connect the unit, read every variable, log its calls.
#include "datamodule/DataModuleFixture.h"
#include "../ecu/SimAccess.h"

#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "storage/Mycrc32.h"

#include <QList>

#include <functional>
#include <map>
#include <vector>

class ConfigurationFixture : public DataModuleFixture, public TSimAccess {
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        PutInBinFolder(QStringLiteral(QUILLON_DATA_FOLDER "/Vehicles.fdn"));
        Load();
    }

    void TearDown() override
    {
        DataModuleFixture::TearDown();
        if (library)
            Free();
    }

    void SetProfile(int family, int subFamily, int generation = 1)
    {
        SimProfile p{};
        ASSERT_EQ(Sim(SimGetProfile, 0, 0, &p), 0);
        p.Family = family;
        p.SubFamily = subFamily;
        p.Generation = generation;
        ASSERT_EQ(Sim(SimSetProfile, 0, 0, &p), 0);
    }

    // The program's connect sequence up to the identification, and the
    // family the data module then holds.
    void Connect(TSerialDataModule& dm)
    {
        EcuIdentity id;
        ASSERT_TRUE(TSimAccess::Connect(dm.ZorConnection.Protocol(), id));
        ASSERT_TRUE(dm.IsConnected());
        dm.SetEcuFamily(id.Bytes[1]);
        dm.SubFamily = id.Bytes[2];
    }

    // Reads every keyed ECU variable the unit has.
    static void ReadAll(TSerialDataModule& dm)
    {
        for (TZorSerialData* v : dm.Variables())
            if (!IsPacketData(v) && !v->FileKeyName.isEmpty())
                v->Refresh();
    }

    // The raw values of every keyed variable a load writes, by name, under
    // the variable's mask (the bits it owns of the ECU's value).
    static std::map<QString, std::vector<int>> KeyedValues(TSerialDataModule& dm)
    {
        std::map<QString, std::vector<int>> values;
        for (TZorSerialData* v : dm.Variables()) {
            if (IsPacketData(v) || v->FileKeyName.isEmpty() || v->ReadOnly || !v->DataAvailable())
                continue;
            std::vector<int>& out = values[v->Name];
            switch (v->Kind()) {
            case skNumber:
                out = {static_cast<TZorNumber*>(v)->RawValue()};
                break;
            case skVector: {
                const auto raw = static_cast<TZorVector*>(v)->RawValues();
                out.assign(raw.begin(), raw.end());
                break;
            }
            case skMatrix: {
                const auto raw = static_cast<TZorMatrix*>(v)->RawTable();
                out.assign(raw.begin(), raw.end());
                break;
            }
            case skPacket:
                break;
            }
            for (int& value : out)
                value &= v->DataMask();
        }
        return values;
    }

    int WriteCalls()
    {
        int n = 0;
        for (const SimCallRecord& r : Log())
            n += r.Op == SimOpWriteArray || r.Op == SimOpWriteValue || r.Op == SimOpWriteAtIndex
                || r.Op == SimOpWriteAtRowCol || r.Op == SimOpWriteRow || r.Op == SimOpWriteAtAddress;
        return n;
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& box : prompt.Boxes)
            texts << box.Text;
        return texts;
    }

    QString FilePath(const QString& name) const { return TestHome() + u'/' + name; }

    // The configuration text, enciphered at path, is refused by the load with
    // text 32 before anything is written.
    void ExpectLoadRefused(TSerialDataModule& dm, const QByteArray& text, const QString& path)
    {
        ASSERT_EQ(EncryptBufferToFile(text, path), 1);
        Sim(SimLogClear);
        prompt.Boxes.clear();
        EXPECT_FALSE(dm.LoadConfiguration(path, 0));
        EXPECT_EQ(BoxTexts(), QStringList{dm.MessageTexts[6]});  // text 32
        EXPECT_EQ(WriteCalls(), 0);
    }
};

// The deciphered text of the data module's configuration, saved at path.
inline QByteArray SavedText(TSerialDataModule& dm, const QString& path)
{
    EXPECT_TRUE(dm.SaveConfiguration(path));
    TMemoryBlock block;
    EXPECT_TRUE(DecryptFileToMemory(path, &block));
    return block.Payload().toByteArray();
}

// Every variable of the first set holds the same values in the second.
inline void ExpectSameValues(const std::map<QString, std::vector<int>>& expected,
                             const std::map<QString, std::vector<int>>& actual)
{
    for (const auto& [name, values] : expected) {
        const auto it = actual.find(name);
        ASSERT_NE(it, actual.end()) << name.toStdString();
        EXPECT_EQ(it->second, values) << name.toStdString();
    }
}

// A saved configuration's text with one record changed or taken out.
class TSavedText {
public:
    TSavedText(TSerialDataModule& dm, QByteArray text) : dm(dm), text(std::move(text)) {}

    QByteArray Line(QStringView name) const
    {
        const QByteArray key = dm.FindVariable(name)->FileKeyName.toLatin1() + '=';
        const qsizetype at = text.startsWith(key) ? 0 : text.indexOf('\n' + key) + 1;
        EXPECT_GT(at, 0) << key.constData();
        return at > 0 ? text.mid(at, text.indexOf('\n', at) - at + 1) : QByteArray();
    }
    QByteArray Without(QStringView name) const { return QByteArray(text).replace(Line(name), ""); }
    // The record with its values given by change (the head fields kept).
    QByteArray WithValues(QStringView name, const std::function<void(QList<QByteArray>&)>& change) const
    {
        const QByteArray line = Line(name);
        const qsizetype equals = line.indexOf('=');
        QList<QByteArray> fields = line.mid(equals + 1).trimmed().split(' ');
        QList<QByteArray> values = fields.mid(5);
        change(values);
        const QByteArray record = (fields.mid(0, 5) + values).join(' ');
        return QByteArray(text).replace(line, line.left(equals + 1) + record + "\r\n");
    }
    const QByteArray& Text() const { return text; }

private:
    TSerialDataModule& dm;
    QByteArray text;
};
