// Reads and writes of the variables against the simulated ECU.
#include "ecu/ZorMatrix.h"
#include "ecu/ZorNumber.h"
#include "ecu/ZorVector.h"
#include "EventLog.h"
#include "SimEcuFixture.h"

#include <memory>
#include <numeric>

namespace {
class Transfers : public SimEcuFixture {
protected:
    void SetUp() override
    {
        SimEcuFixture::SetUp();
        ASSERT_TRUE(Connect());
    }

    std::unique_ptr<TZorNumber> Number(int code, int length = 1)
    {
        auto v = std::make_unique<TZorNumber>(&connection);
        v->SetSerialCode(code);
        v->SetDataLength(length);
        return v;
    }
    std::unique_ptr<TZorVector> Vector(int code, int n, int length = 1)
    {
        auto v = std::make_unique<TZorVector>(&connection);
        v->SetSerialCode(code);
        v->SetDataLength(length);
        v->SetArrayDimension(n);
        return v;
    }
    std::unique_ptr<TZorMatrix> Matrix(int code, int rows, int cols, int length = 1)
    {
        auto m = std::make_unique<TZorMatrix>(&connection);
        m->SetSerialCode(code);
        m->SetDataLength(length);
        m->SetColCount(cols);
        m->SetRowCount(rows);
        return m;
    }
    static void Formula(TZorSerialData& v, double a, double d, double precision)
    {
        v.SetTransformation(ttFormula);
        v.CoeffA = a;
        v.CoeffD = d;
        v.SetPrecision(precision);
    }
};
}

TEST_F(Transfers, NumberRoundTripsWithItsEventsInOrder)
{
    auto v = Number(13);
    Formula(*v, 5, 255, 0.01);
    TEventLog log;
    log.Watch(*v);
    TRecordingControl control(&log);
    v->AddSubscriber(&control);

    EXPECT_TRUE(v->SetUserValue(1.0));
    EXPECT_EQ(Peek(13), 51);
    EXPECT_EQ(log.Lines, QStringList({"BeforeGetData", "OnGetData", "CHANGED",  // the previous value
                                      "BeforeSetData 1 -1 -1", "OnSetData", "CHANGED"}));
    EXPECT_TRUE(v->Valid());

    log.Clear();
    Preset(13, 0, 102);
    EXPECT_EQ(v->GetValue(), 1.0);  // valid: no read
    EXPECT_TRUE(log.Lines.isEmpty());
    EXPECT_TRUE(v->Refresh());
    EXPECT_EQ(v->GetValue(), 2.0);
    EXPECT_EQ(v->GetIntValue(), 2);
    EXPECT_EQ(log.Lines, QStringList({"BeforeGetData", "OnGetData", "CHANGED"}));
}

TEST_F(Transfers, BeforeSetDataChangesOrCancelsTheWrite)
{
    auto v = Number(8);
    v->BeforeSetData = [](TZorSerialData*, double& x, double, int, int, bool& abort) {
        abort = x < 0;
        x *= 2;
    };
    EXPECT_TRUE(v->SetIntValue(21));
    EXPECT_EQ(Peek(8), 42);
    ClearLog();
    EXPECT_FALSE(v->SetUserValue(-1));
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
    EXPECT_EQ(v->RawValue(), 42);
}

TEST_F(Transfers, ReadOfAnAbsentVariableCountsAsValidButUnavailable)
{
    auto v = Number(70);
    Preset(70, 0, 9);
    ASSERT_TRUE(v->Refresh());
    ASSERT_EQ(Sim(SimSetMissing, 70, 1), 0);
    TEventLog log;
    log.Watch(*v);
    TRecordingControl control(&log);
    v->AddSubscriber(&control);

    EXPECT_TRUE(v->Refresh());
    EXPECT_EQ(log.Lines, QStringList({"BeforeGetData", "OnError 4 read", "ERROR"}));
    EXPECT_EQ(control.Messages.back().L, 4);
    EXPECT_EQ(control.Messages.back().W, WPARAM(v.get()));
    EXPECT_TRUE(v->Valid());
    EXPECT_FALSE(v->DataAvailable());
    EXPECT_EQ(v->RawValue(), 9);

    ASSERT_EQ(Sim(SimSetMissing, 70, 0), 0);
    EXPECT_TRUE(v->Refresh());
    EXPECT_TRUE(v->DataAvailable());
}

TEST_F(Transfers, FailedTransfersKeepTheHeldValue)
{
    auto v = Number(20);
    Preset(20, 0, 5);
    EXPECT_EQ(v->GetValue(), 5);
    TEventLog log;
    log.Watch(*v);
    TRecordingControl control(&log);
    v->AddSubscriber(&control);

    Fail(SimOpReadValue, 2);
    Preset(20, 0, 6);
    EXPECT_FALSE(v->Refresh());
    EXPECT_EQ(v->GetValue(), 6);  // not valid any more: read again
    EXPECT_EQ(log.Lines.mid(0, 3), QStringList({"BeforeGetData", "OnError 2 read", "ERROR"}));

    log.Clear();
    Fail(SimOpWriteValue, 2);
    EXPECT_FALSE(v->SetUserValue(7));
    EXPECT_EQ(log.Lines, QStringList({"BeforeSetData 7 -1 -1", "OnError 2 write"}));
    EXPECT_EQ(v->RawValue(), 6);
    EXPECT_FALSE(v->Valid());
    EXPECT_EQ(Peek(20), 6);
}

TEST_F(Transfers, MaskMergeKeepsTheNeighbouringBits)
{
    auto v = Number(12);
    v->SetDataMask(0xF0);
    Preset(12, 0, 0x3C);
    EXPECT_TRUE(v->SetUserValue(0x50));
    EXPECT_EQ(Peek(12), 0x5C);
    EXPECT_EQ(Log(SimOpWriteValue).back().Value, 0x5C);
    EXPECT_TRUE(v->Refresh());
    EXPECT_EQ(v->GetValue(), 0x50);

    // A file value merges the same way.
    Preset(12, 0, 0x0A);
    EXPECT_TRUE(v->WriteMasked(0x3F));
    EXPECT_EQ(Peek(12), 0x3A);
}

TEST_F(Transfers, MaskMergeWithFailedReReadIsRefused)
{
    auto v = Number(12);
    v->SetDataMask(0xF0);
    Preset(12, 0, 0x3C);
    int errors = 0;
    v->OnError = [&](TZorSerialData*, int, bool writing) { errors += writing; };
    Fail(SimOpReadValue, 2, 2);  // the read of the previous value works, the merge's re-read fails
    EXPECT_FALSE(v->SetUserValue(0x50));
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
    EXPECT_EQ(Peek(12), 0x3C);  // writing 0x50 alone would have cleared 0x0C
    EXPECT_EQ(errors, 1);
}

TEST_F(Transfers, ConversionErrorValueIsNotWritten)
{
    auto tabled = Number(3);
    tabled->SetTransformation(ttTabled);
    const double ecu[] = {0, 2}, user[] = {0, 1};
    tabled->SetConversionTable(ecu, user, 2);
    Preset(3, 0, 2);
    std::vector<int> codes;
    tabled->OnError = [&](TZorSerialData*, int code, bool writing) { codes.push_back(writing ? code : 0); };

    EXPECT_FALSE(tabled->SetUserValue(0.5));
    EXPECT_FALSE(tabled->WriteToEcu(ConversionErrorTable));
    auto formula = Number(4);
    Formula(*formula, 0, 1, 0);  // C*x - A = 0
    formula->OnError = tabled->OnError;
    EXPECT_FALSE(formula->SetUserValue(3));

    EXPECT_EQ(codes, (std::vector<int>{ConversionErrorTable, ConversionErrorTable, ConversionErrorFormula}));
    EXPECT_TRUE(Log(SimOpWriteValue).empty());
    EXPECT_EQ(tabled->RawValue(), 2);
    EXPECT_EQ(Peek(3), 2);

    auto vector = Vector(40, 3);
    vector->SetTransformation(ttTabled);
    vector->SetConversionTable(ecu, user, 2);
    const double values[] = {0, 1, 7};
    EXPECT_FALSE(vector->SetUserValues(values));
    EXPECT_FALSE(vector->SetUserValueAt(1, 9));
    EXPECT_TRUE(Log(SimOpWriteArray).empty());
    EXPECT_TRUE(Log(SimOpWriteAtIndex).empty());
}

TEST_F(Transfers, VectorRoundTripsWholeAndByElement)
{
    auto v = Vector(15, 12, 2);
    std::vector<double> values(12);
    std::iota(values.begin(), values.end(), 1.0);
    for (double& x : values)
        x *= 500;
    EXPECT_TRUE(v->SetUserValues(values));
    EXPECT_EQ(Log(SimOpWriteArray).size(), 12u);  // one call, one record per element
    EXPECT_EQ(Peek(15, 11), 6000);
    EXPECT_EQ(v->Descriptor(), 0xC30Fu);

    v->SingleElementAccess = true;
    ClearLog();
    EXPECT_TRUE(v->SetUserValues(values));
    EXPECT_EQ(Log(SimOpWriteAtIndex).size(), 12u);

    Preset(15, 4, 123);
    EXPECT_TRUE(v->Refresh());
    double out[12];
    EXPECT_TRUE(v->GetUserValues(out));
    EXPECT_EQ(out[4], 123);
    EXPECT_TRUE(v->SetUserValueAt(4, 321));
    EXPECT_EQ(Peek(15, 4), 321);
    double one = 0;
    EXPECT_TRUE(v->GetUserValueAt(&one, 4));
    EXPECT_EQ(one, 321);
    ClearLog();
    EXPECT_FALSE(v->SetUserValueAt(12, 1));  // outside: no transfer
    EXPECT_TRUE(Log().empty());
}

TEST_F(Transfers, GenerationTwoPassesTheHighByteApart)
{
    SetGeneration(2);
    auto v = Vector(300, 9, 2);
    double out[9];
    EXPECT_TRUE(v->GetUserValues(out));
    const auto reads = Log(SimOpReadValue);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].Descriptor & 0xFF, 44u);
    EXPECT_EQ(reads[0].CodeHigh, 1);
    EXPECT_TRUE(reads[0].Ok);
    const double values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(v->SetUserValues(values));
    EXPECT_EQ(Peek(300, 8), 9);
}

TEST_F(Transfers, ElementWriteComposesItsDescriptorAfresh)
{
    // The error vector changes its code at run time between reads.
    auto v = Vector(146, 10, 2);
    double out[10];
    ASSERT_TRUE(v->GetUserValues(out));
    v->SetSerialCode(148);
    EXPECT_TRUE(v->SetUserValueAt(3, 77));
    EXPECT_EQ(Peek(148, 3), 77);
    EXPECT_EQ(Peek(146, 3), 0);
}

TEST_F(Transfers, RowWriteComposesItsDescriptorAfresh)
{
    auto m = Matrix(14, 4, 12);  // never read or written before
    std::vector<double> row(12, 200);
    EXPECT_TRUE(m->SetUserRow(row, 2));
    const auto writes = Log(SimOpWriteRow);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0].Descriptor, 0xC10Eu);
    EXPECT_EQ(Peek(14, 2 * 12 + 11), 200);
    EXPECT_EQ(m->RawAt(2, 5), 200);
}

TEST_F(Transfers, TablesRoundTripInEveryShape)
{
    struct Case {
        int rows, cols;
        bool singleElement, verticalSingleCommand;
        SimOp writeOp, readOp;
    };
    const Case cases[] = {
        {4, 12, false, false, SimOpWriteRow, SimOpReadAtIndex},
        {4, 12, true, false, SimOpWriteAtRowCol, SimOpReadAtIndex},
        {1, 10, false, false, SimOpWriteArray, SimOpReadValue},
        {1, 10, true, false, SimOpWriteAtIndex, SimOpReadValue},
        {8, 1, false, false, SimOpWriteArray, SimOpReadAtIndex},
        {8, 1, true, false, SimOpWriteAtIndex, SimOpReadAtIndex},
        {8, 1, false, true, SimOpWriteArray, SimOpReadValue},
        {1, 1, false, false, SimOpWriteValue, SimOpReadValue},
    };
    int code = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " sea " << c.singleElement);
        auto m = Matrix(++code, c.rows, c.cols);
        m->SingleElementAccess = c.singleElement;
        m->LoadVerticalVectorWithSingleCommand = c.verticalSingleCommand;
        std::vector<int> table(size_t(c.rows * c.cols));
        std::iota(table.begin(), table.end(), 10);
        ClearLog();
        EXPECT_TRUE(m->WriteToEcu(table));
        EXPECT_FALSE(Log(c.writeOp).empty());
        for (int i = 0; i < c.rows * c.cols; ++i)
            EXPECT_EQ(Peek(code, i), 10 + i);

        Preset(code, c.rows * c.cols - 1, 99);
        ClearLog();
        EXPECT_TRUE(m->Refresh());
        EXPECT_FALSE(Log(c.readOp).empty());
        EXPECT_EQ(m->RawAt(c.rows - 1, c.cols - 1), 99);
        EXPECT_EQ(m->RawAt(0, 0), c.rows * c.cols == 1 ? 99 : 10);

        EXPECT_TRUE(m->SetUserValueAt(55, c.rows - 1, 0));
        EXPECT_EQ(Peek(code, (c.rows - 1) * c.cols), 55);
        EXPECT_EQ(m->GetIntValueAt(c.rows - 1, 0), 55);
    }
}

TEST_F(Transfers, NumberElementsUseTheirIndexes)
{
    auto element = Number(17);
    element->SetRowIndex(3);
    Preset(17, 3, 0x40);
    EXPECT_EQ(element->GetValue(), 0x40);
    const auto reads = Log(SimOpReadAtIndex);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].Row, 3);
    EXPECT_TRUE(element->SetUserValue(0x41));
    EXPECT_EQ(Peek(17, 3), 0x41);
}

TEST_F(Transfers, WriteCurrentSendsTheHeldValueMergedUnderTheMask)
{
    auto v = Number(11);
    v->SetDataMask(0x06);
    v->ReadOnly = true;  // not consulted by the write-all
    Preset(11, 0, 0x01);
    ASSERT_TRUE(v->Refresh());
    const int held = 0x04;
    v->SetEcuValueLocal(&held);
    Preset(11, 0, 0x09);
    EXPECT_TRUE(v->WriteCurrentToEcu());
    EXPECT_EQ(Peek(11), 0x0D);
}

TEST_F(Transfers, DefaultsAreTakenLocallyOrWritten)
{
    auto v = Vector(16, 4, 2);
    Formula(*v, 1, 1000, 0.001);
    const double defaults[] = {0.5, 0.6, 0.8, 1};
    for (int i = 0; i < 4; ++i)
        v->SetDefaultValueAt(i, defaults[i]);
    TRecordingControl control;
    v->AddSubscriber(&control);
    EXPECT_TRUE(v->ApplyDefaultValue(false));
    EXPECT_EQ(v->RawValues()[2], 800);
    EXPECT_TRUE(Log(SimOpWriteArray).empty());
    EXPECT_EQ(control.Count(WM_SERIALDATA_CHANGED), 1);
    EXPECT_TRUE(v->ApplyDefaultValue(true));
    EXPECT_EQ(Peek(16, 3), 1000);
}
