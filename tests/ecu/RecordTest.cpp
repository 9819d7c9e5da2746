// Value records of the variables in configuration files.
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "EventLog.h"
#include "SimEcuFixture.h"
#include "TestIni.h"

#include <memory>
#include <numeric>

namespace {
const QString Section = QStringLiteral("3D2AA602-45A5-4FF6-8466-EE288521545D");
const QString Key = QStringLiteral("47981FD9-DAAA-403A-8826-EF78D24D417A");

class Records : public SimEcuFixture {
protected:
    void SetUp() override
    {
        SimEcuFixture::SetUp();
        ASSERT_TRUE(Connect());
    }

    template <class T>
    std::unique_ptr<T> Make(int code, int length = 1)
    {
        auto v = std::make_unique<T>(&connection);
        v->SetSerialCode(code);
        v->SetDataLength(length);
        v->FileSection = Section;
        v->FileKeyName = Key;
        return v;
    }
    std::unique_ptr<TZorVector> Vector12()
    {
        auto v = Make<TZorVector>(15, 2);
        v->SetArrayDimension(12);
        return v;
    }
    std::unique_ptr<TZorMatrix> Table(int code)
    {
        auto m = Make<TZorMatrix>(code);
        m->SetColCount(12);
        m->SetRowCount(4);
        return m;
    }
    QString Stored() { return ini.ReadString(Section, Key, QStringLiteral("(none)")); }

    TTestIni ini;
};
}

TEST_F(Records, VectorRecordTextAndItsRoundTrip)
{
    auto saved = Vector12();
    std::vector<double> values(12);
    std::iota(values.begin(), values.end(), 1.0);
    for (double& x : values)
        x *= 500;
    ASSERT_TRUE(saved->SetUserValues(values));
    ASSERT_TRUE(saved->SaveRecord(ini));
    EXPECT_EQ(Stored(), QStringLiteral("F3 C30F FFFF C 1 1F4 3E8 5DC 7D0 9C4 BB8 DAC FA0 1194 1388 157C 1770"));
    int field = 0;
    EXPECT_TRUE(saved->ReadRecordField(ini, 16, &field));
    EXPECT_EQ(field, 6000);

    ASSERT_EQ(Sim(SimResetMemory), 0);
    auto loaded = Vector12();
    EXPECT_TRUE(loaded->LoadRecord(ini));
    EXPECT_EQ(Stored(), QStringLiteral("(none)"));  // consumed
    EXPECT_TRUE(std::ranges::equal(loaded->RawValues(), saved->RawValues()));
    EXPECT_EQ(Peek(15, 11), 6000);
}

TEST_F(Records, TableRecordRunsColumnByColumnAndRoundTrips)
{
    auto saved = Table(14);
    std::vector<int> raw(48);
    std::iota(raw.begin(), raw.end(), 0);
    ASSERT_TRUE(saved->WriteToEcu(raw));
    ASSERT_TRUE(saved->SaveRecord(ini));
    const QStringList fields = Stored().split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 53);
    EXPECT_EQ(fields.mid(0, 5), QStringList({"F8", "C10E", "FF", "C", "4"}));
    EXPECT_EQ(fields.mid(5, 5), QStringList({"0", "C", "18", "24", "1"}));  // column 0, then column 1

    ASSERT_EQ(Sim(SimResetMemory), 0);
    auto loaded = Table(14);
    EXPECT_TRUE(loaded->LoadRecord(ini));
    EXPECT_TRUE(std::ranges::equal(loaded->RawTable(), saved->RawTable()));
    EXPECT_EQ(Peek(14, 47), 47);
}

TEST_F(Records, NumberRecordFieldsAndLoading)
{
    auto n = Make<TZorNumber>(8);
    ini.WriteString(Section, Key, QStringLiteral("F0 1 FF 1 1 2A"));
    EXPECT_TRUE(n->LoadRecord(ini));
    EXPECT_EQ(Peek(8), 0x2A);
    EXPECT_EQ(Log(SimOpWriteValue).back().Value, 0x2A);

    struct Case {
        int row, col;
        const char* shape;
    };
    for (const Case& c : {Case{-1, -1, "F0 8 FF 1 1 2A"}, Case{0, -1, "F1 8 FF 1 1 2A"},
                          Case{1, -1, "F1 8 FF 1 1 2A"}, Case{5, 7, "F2 8 FF 7 5 2A"}}) {
        n->SetRowIndex(c.row);
        n->SetColIndex(c.col);
        ASSERT_TRUE(n->SaveRecord(ini));
        EXPECT_EQ(Stored(), QString::fromLatin1(c.shape));
    }

    const int minusTwo = -2;
    n->SetEcuValueLocal(&minusTwo);
    ASSERT_TRUE(n->SaveRecord(ini));
    EXPECT_TRUE(Stored().endsWith(QLatin1String(" FFFFFFFE")));
    int value = 0;
    EXPECT_TRUE(n->ReadRecordField(ini, 5, &value));
    EXPECT_EQ(value, -2);
}

TEST_F(Records, MaskedNumberRecordMergesWithTheEcuValue)
{
    auto n = Make<TZorNumber>(12);
    n->SetDataMask(0xF0);
    Preset(12, 0, 0x3C);
    ini.WriteString(Section, Key, QStringLiteral("F0 C F0 1 1 5F"));
    EXPECT_TRUE(n->LoadRecord(ini));
    EXPECT_EQ(Peek(12), 0x5C);
}

TEST_F(Records, MalformedOrMisshapenRecordIsRefusedWithoutWriting)
{
    struct Case {
        const char* name;
        const char* record;
        std::function<std::unique_ptr<TZorSerialData>()> make;
    };
    const auto number = [this] { return std::unique_ptr<TZorSerialData>(Make<TZorNumber>(8)); };
    const auto vector5 = [this] {
        auto v = Make<TZorVector>(21);
        v->SetArrayDimension(5);
        return std::unique_ptr<TZorSerialData>(std::move(v));
    };
    const auto table = [this] { return std::unique_ptr<TZorSerialData>(Table(14)); };
    std::string table6x12 = "F8 610E FF 6 C";
    for (int i = 0; i < 72; ++i)
        table6x12 += " 50";
    std::string table12x4Short = "F8 C10E FF C 4";
    for (int i = 0; i < 47; ++i)
        table12x4Short += " 50";
    const std::string table12x4Beyond = "F8 C10E FF C 4 FFFF" + table12x4Short.substr(14);
    const Case cases[] = {
        {"non-hex value", "F0 8 FF 1 1 G1", number},
        {"non-hex header", "F0 8 ZZ 1 1 2A", number},
        {"negative text", "F0 8 FF 1 1 -5", number},
        {"two blanks", "F0 8 FF 1 1  2A", number},
        {"two values", "F0 8 FF 1 1 2A 2B", number},
        {"no value", "F0 8 FF 1 1", number},
        {"empty", "", number},
        {"short vector", "F3 5015 FF 3 1 1 2 3", vector5},
        {"long vector", "F3 5015 FF 6 1 1 2 3 4 5 6", vector5},
        {"vector with a bad element", "F3 5015 FF 5 1 1 2 X 4 5", vector5},
        {"table of other counts", table6x12.c_str(), table},
        {"table missing a value", table12x4Short.c_str(), table},
        {"a value beyond its byte", "F0 8 FF 1 1 100", number},
        {"a value below its unsigned byte", "F0 8 FF 1 1 FFFFFFFF", number},
        {"a vector element beyond its byte", "F3 5015 FF 5 1 1 2 3 4 1FF", vector5},
        {"a table cell beyond its byte", table12x4Beyond.c_str(), table},
    };
    Preset(8, 0, 0x11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = c.make();
        TRecordingControl control;
        v->AddSubscriber(&control);
        ini.WriteString(Section, Key, QString::fromLatin1(c.record));
        ClearLog();
        EXPECT_FALSE(v->LoadRecord(ini));
        EXPECT_TRUE(Log(SimOpWriteValue).empty());
        EXPECT_TRUE(Log(SimOpWriteArray).empty());
        EXPECT_TRUE(Log(SimOpWriteRow).empty());
        EXPECT_TRUE(Log(SimOpWriteAtIndex).empty());
        EXPECT_TRUE(Log(SimOpWriteAtRowCol).empty());
        EXPECT_EQ(Stored(), QStringLiteral("(none)"));  // the key is consumed all the same
    }
    EXPECT_EQ(Peek(8), 0x11);
}

TEST_F(Records, KeysDecideBeforeAnything)
{
    auto n = Make<TZorNumber>(8);
    EXPECT_FALSE(n->LoadRecord(ini));  // the key is absent
    int field = 0;
    EXPECT_FALSE(n->ReadRecordField(ini, 0, &field));
    n->FileKeyName.clear();
    EXPECT_FALSE(n->SaveRecord(ini));  // only the section
    EXPECT_FALSE(n->LoadRecord(ini));
    n->FileSection.clear();
    EXPECT_TRUE(n->SaveRecord(ini));  // no key at all: nothing to do
    EXPECT_TRUE(n->LoadRecord(ini));
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
}

TEST_F(Records, RecordThatCannotBeWrittenRepaintsTheControls)
{
    auto n = Make<TZorNumber>(8);
    n->ReadOnly = true;
    TRecordingControl control;
    n->AddSubscriber(&control);
    ini.WriteString(Section, Key, QStringLiteral("F0 8 FF 1 1 2A"));
    EXPECT_FALSE(n->LoadRecord(ini));
    EXPECT_EQ(control.Count(WM_SERIALDATA_CHANGED), 1);
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
}

TEST_F(Records, IniFormKeepsOneKeyPerElement)
{
    auto v = Make<TZorVector>(16, 2);
    v->SetArrayDimension(3);
    v->SetTransformation(ttFormula);
    v->CoeffD = 1000;
    const double values[] = {0.5, 1.25, 2};
    ASSERT_TRUE(v->SetUserValues(values));
    ASSERT_TRUE(v->SaveToIniSection(ini, QStringLiteral("Other")));
    EXPECT_EQ(v->FileSection, Section);
    EXPECT_EQ(ini.ReadString("Other", Key + "1", ""), QStringLiteral("1.25"));

    ini.WriteString("Other", Key + "2", QStringLiteral("2,5"));  // either decimal separator
    ini.DeleteKey("Other", Key + "0");                          // a missing key keeps the element
    ASSERT_EQ(Sim(SimResetMemory), 0);
    EXPECT_TRUE(v->LoadFromIniSection(ini, QStringLiteral("Other")));
    EXPECT_EQ(Peek(16, 0), 500);
    EXPECT_EQ(Peek(16, 1), 1250);
    EXPECT_EQ(Peek(16, 2), 2500);

    auto m = Make<TZorMatrix>(14);
    m->SetColCount(2);
    m->SetRowCount(2);
    m->StoreUserValue = false;
    m->OldReadFileMode = true;
    ini.WriteString(Section, Key + "1_0", QStringLiteral("77"));
    TRecordingControl control;
    m->AddSubscriber(&control);
    EXPECT_TRUE(m->LoadFromIni(ini));
    EXPECT_EQ(m->RawAt(1, 0), 77);
    EXPECT_EQ(control.Count(WM_SERIALDATA_CHANGED), 1);
    EXPECT_TRUE(Log(SimOpWriteRow).empty());  // only kept
}

// A value from a file fits its cell (two's complement or not, where the
// variable is signed) and, where limits apply, its range under the mask, up
// to the count that typing a limit gives.
TEST_F(Records, AFileValueFitsItsCellAndRange)
{
    auto time = Make<TZorNumber>(30, 2);
    time->SetTransformation(ttFormula);
    time->CoeffA = 2.56;
    time->CoeffD = 1000;
    time->SetPrecision(0.001);
    time->SetValueMax(12);
    const int top = time->ConvertToEcu(12);  // 4688, which reads back as 12.001
    EXPECT_TRUE(time->RawValueFits(top, -1));
    EXPECT_FALSE(time->RawValueFits(top + 1, -1));
    EXPECT_FALSE(time->RawValueFits(0x10000, -1));
    EXPECT_FALSE(time->RawValueFits(-1, -1));
    auto trim = Make<TZorNumber>(10);
    trim->SetSigned(true);
    trim->SetValueMin(-20);
    trim->SetValueMax(20);
    for (int raw : {-20, 0xEC, 20})
        EXPECT_TRUE(trim->RawValueFits(raw, -1)) << raw;
    for (int raw : {-21, 21, 0x100, -129})
        EXPECT_FALSE(trim->RawValueFits(raw, -1)) << raw;
    // Bits outside the mask belong to other settings of the same byte.
    auto offset = Make<TZorNumber>(155);
    offset->SetDataMask(0x0F);
    offset->SetValueMax(3);
    EXPECT_TRUE(offset->RawValueFits(0xF3, -1));
    EXPECT_FALSE(offset->RawValueFits(0x04, -1));
}
