#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Every case states its separators; the fixture restores them afterwards.
class Numbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDecimal = DecimalSeparator();
        savedThousand = ThousandSeparator();
        UseSeparators(u'.', u',');
    }
    void TearDown() override
    {
        SetDecimalSeparator(savedDecimal);
        SetThousandSeparator(savedThousand);
    }
    static void UseSeparators(QChar decimal, QChar thousand)
    {
        SetDecimalSeparator(decimal);
        SetThousandSeparator(thousand);
    }

private:
    QChar savedDecimal;
    QChar savedThousand;
};

constexpr double Inf = std::numeric_limits<double>::infinity();

}  // namespace

TEST_F(Numbers, FloatToStrGeneralForm)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-1.5, "-1.5"}, {12.5, "12.5"},
        {0.1, "0.1"}, {0.1 + 0.2, "0.3"}, {4.27, "4.27"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {1.2345678901234567, "1.23456789012346"},
        {123456789012345.0, "123456789012345"},   // 15 integer digits: still fixed
        {999999999999999.9, "1E15"},              // rounds up to 16 digits
        {1e15, "1E15"}, {1e20, "1E20"}, {1.5e20, "1.5E20"}, {-2e300, "-2E300"},
        {0.0001, "0.0001"}, {0.00012, "0.00012"},  // exponent -3: still fixed
        {0.00001, "1E-5"}, {1.5e-5, "1.5E-5"}, {-2.5e-7, "-2.5E-7"},
        {1234567.125, "1234567.125"},
        {std::nan(""), "NAN"}, {Inf, "INF"}, {-Inf, "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(Numbers, FormatFloatPatternsOfTheProgram)
{
    struct Case {
        const char* pattern;
        double value;
        const char* text;
    };
    const Case cases[] = {
        // the patterns the forms use
        {"##0.00 bar", 1.5, "1.50 bar"}, {"##0.00 bar", -0.25, "-0.25 bar"},
        {"##0", 12.5, "13"}, {"##0", -12.5, "-13"}, {"##0", 0.4, "0"}, {"##0", 1234, "1234"},
        {"##0 \xB0" "C", 85, "85 \xB0" "C"}, {"##0.0 %", 45.25, "45.3 %"},
        {"#0.00", 0.125, "0.13"}, {"#0.00", 2.675, "2.68"}, {"#0.00", 1.005, "1.01"},
        {"#0.00 ms", 3.1, "3.10 ms"}, {"#0.0 V", 13.86, "13.9 V"}, {"#0.00", 9.999, "10.00"},
        // placeholders
        {"000.000", 22.22, "022.220"}, {"0.0", 22.22, "22.2"}, {"#.###", 12.3, "12.3"},
        {"0.##", 1, "1"}, {"0.0#", 1.25, "1.25"}, {"0.#0", 1.5, "1.50"}, {"#.00", 0.5, ".50"},
        {"#", 0, ""}, {".00", 12.5, "12.50"},
        // thousands
        {"#,##0.00", 1234567.891, "1,234,567.89"}, {"#,##0", 999.5, "1,000"}, {"#,##0", 12, "12"},
        {"0,0.0", 1234567, "1,234,567.0"}, {"#,##0", -1234, "-1,234"},
        // exponent forms
        {"0.00E+00", 2222.22, "2.22E+03"}, {"0000.00E+00", 2222.22, "2222.22E+00"},
        {"00.0E+0", 2222.22, "22.2E+2"}, {"0.00E-00", 0.00123, "1.23E-03"},
        {"0.00E-00", 1230, "1.23E03"}, {"0.0e+0", 1500, "1.5e+3"}, {"0.0E+0", 0, "0.0E+0"},
        {"0.0E+0", -1500, "-1.5E+3"}, {"0E+0", 9.6, "1E+1"},
        // sections, quoted and literal text
        {"0.00;(0.00);'zero'", 1.5, "1.50"}, {"0.00;(0.00);'zero'", -1.5, "(1.50)"},
        {"0.00;(0.00);'zero'", 0, "zero"}, {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00;;zero", -1.5, "-1.50"}, {"0.0;neg", -3, "neg"}, {"0.0;neg", 0, "0.0"},
        {"'#'0", 5, "#5"}, {"\"E+\"0", 5, "E+5"}, {"0 'a;b'", 5, "5 a;b"}, {"0' ", 5, "5 "},
        {"0;-0;'z;x';w", 0, "z;x"}, {"0;-0;z;w", 4, "4"}, {"0;'a;b'0", -4, "a;b4"},
        // general form
        {"", 1.5, "1.5"}, {";0", 2.5, "2.5"}, {"0", 1e20, "1E20"}, {"0.00", Inf, "INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.text))
            << c.pattern << " " << c.value;
}

// A step's decimals, and a pattern widened to them: every value one step
// apart reads apart.
TEST_F(Numbers, PatternsWidenedToAStep)
{
    EXPECT_EQ(StepDecimals(1), 0);
    EXPECT_EQ(StepDecimals(0.001), 3);
    EXPECT_EQ(StepDecimals(0.01), 2);
    EXPECT_EQ(StepDecimals(2.56), 2);
    EXPECT_EQ(StepDecimals(0.00256), 5);
    EXPECT_EQ(StepDecimals(-0.5), 1);
    EXPECT_EQ(StepDecimals(1.0 / 3), 6);
    EXPECT_EQ(StepDecimals(0), 0);
    EXPECT_EQ(StepDecimals(std::nan("")), 0);
    struct Case {
        const char* pattern;
        int decimals;
        const char* widened;
    };
    const Case cases[] = {
        {"0.00", 3, "0.000"}, {"0", 3, "0.000"}, {"0.00", 2, "0.00"}, {"0.0000", 3, "0.0000"},
        {"##0.00 bar", 3, "##0.000 bar"}, {"#,##0", 1, "#,##0.0"}, {"0.#", 2, "0.#0"}, {"0.", 1, "0.0"},
        {"0;(0)", 2, "0.00;(0.00)"}, {"'0.0' 0", 1, "'0.0' 0.0"}, {"0.0E+00", 3, "0.0E+00"},
        {"", 3, ""}, {"bar", 2, "bar"}, {"0.00", 0, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternWithDecimals(QString::fromLatin1(c.pattern), c.decimals), QString::fromLatin1(c.widened))
            << c.pattern << " " << c.decimals;
    EXPECT_NE(FormatFloat(PatternWithDecimals("0.00", StepDecimals(0.001)), 1.805),
              FormatFloat(PatternWithDecimals("0.00", StepDecimals(0.001)), 1.809));
}

TEST_F(Numbers, CommaDecimalSeparator)
{
    UseSeparators(u',', u'.');
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    EXPECT_EQ(FloatToStr(-1.5e-5), "-1,5E-5");
    EXPECT_EQ(FormatFloat("##0.00 bar", 1.5), "1,50 bar");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 2), "1.234,50");

    double v = 0;
    EXPECT_TRUE(TryStrToFloat(" 1,25 ", v));
    EXPECT_DOUBLE_EQ(v, 1.25);
    EXPECT_FALSE(TryStrToFloat("1.25", v));
    EXPECT_FALSE(TryStrToFloat("1.234,5", v));  // no thousands separator in typed numbers
    EXPECT_EQ(StrToFloat(FloatToStr(0.45), -1), 0.45);
}

TEST_F(Numbers, FloatToStrFFixedNumberAndExponent)
{
    EXPECT_EQ(FloatToStrF(0.98, TFloatFormat::ffFixed, 4, 2), "0.98");
    EXPECT_EQ(FloatToStrF(0, TFloatFormat::ffFixed, 4, 2), "0.00");
    EXPECT_EQ(FloatToStrF(123.456, TFloatFormat::ffFixed, 4, 2), "123.50");  // 4 significant digits
    EXPECT_EQ(FloatToStrF(850, TFloatFormat::ffFixed, 4, 0), "850");
    EXPECT_EQ(FloatToStrF(-0.001, TFloatFormat::ffFixed, 15, 2), "0.00");
    EXPECT_EQ(FloatToStrF(-2.5, TFloatFormat::ffFixed, 15, 0), "-3");
    EXPECT_TRUE(FloatToStrF(12345.6, TFloatFormat::ffFixed, 4, 1).contains(u'E'));  // more integer digits than precision
    EXPECT_EQ(FloatToStrF(1234567.891, TFloatFormat::ffNumber, 15, 2), "1,234,567.89");
    EXPECT_EQ(FloatToStrF(0.45, TFloatFormat::ffNumber, 4, 2), "0.45");
    EXPECT_EQ(FloatToStrF(1, TFloatFormat::ffExponent, 4, 2), "1.000E+00");
    EXPECT_EQ(FloatToStrF(-0.00123, TFloatFormat::ffExponent, 3, 0), "-1.23E-3");
    EXPECT_EQ(FloatToStrF(1e20, TFloatFormat::ffGeneral, 15, 2), "1E20");
}

TEST_F(Numbers, TryStrToFloatAcceptsDelphiNumbers)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.5", 1.5}, {"  1.5  ", 1.5}, {"-2", -2}, {"+3", 3}, {".5", 0.5}, {"5.", 5},
        {"1E3", 1000}, {"1e-3", 0.001}, {"-1.5E+2", -150}, {"0", 0}, {"007", 7},
        {"1e-400", 0}, {"1.7976931348623157E308", 1.7976931348623157e308},
    };
    for (const Case& c : cases) {
        double v = -99;
        EXPECT_TRUE(TryStrToFloat(QString::fromLatin1(c.text), v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST_F(Numbers, TryStrToFloatRejectsEverythingElse)
{
    const char* rejected[] = {
        "", "   ", ".", "-", "+.", "1,5", "1.5.2", "abc", "1 5", "\t1", "1\n", "NaN", "nan", "inf",
        "INF", "-Infinity", "1e", "1e+", "e5", "0x10", "1e400", "-1e99999999999", "--1", "1,000",
        "1.5x",
    };
    for (const char* text : rejected) {
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(text), v)) << text;
        EXPECT_EQ(v, 42) << text;  // untouched
    }
    EXPECT_EQ(StrToFloat("x", 7), 7);
    EXPECT_EQ(StrToFloat(" 2.5", 7), 2.5);
}

TEST_F(Numbers, IntToHex)
{
    EXPECT_EQ(IntToHex(255, 2), "FF");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
    EXPECT_EQ(IntToHex(0, 0), "0");
    EXPECT_EQ(IntToHex(-1, 0), "FFFFFFFF");
    EXPECT_EQ(IntToHex(-2, 4), "FFFFFFFE");
    EXPECT_EQ(IntToHex(qint64(-1), 0), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(qint64(0x100000000), 4), "100000000");
}

TEST_F(Numbers, SeparatorsAreProgramWide)
{
    UseSeparators(u',', u' ');
    EXPECT_EQ(DecimalSeparator(), QChar(u','));
    EXPECT_EQ(ThousandSeparator(), QChar(u' '));
    EXPECT_EQ(FormatFloat("#,##0.0", 12345.67), "12 345,7");
}
