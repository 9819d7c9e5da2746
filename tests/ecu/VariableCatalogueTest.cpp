#include "ecu/VariableCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {
std::vector<const TCatalogueVariable*> AllVariables()
{
    std::vector<const TCatalogueVariable*> out;
    for (const TCatalogueEntry& e : CatalogueDeclarationOrder())
        out.push_back(e.Base);
    return out;
}

bool IsOneRunOfBits(int mask)
{
    if (mask == 0)
        return false;
    while ((mask & 1) == 0)
        mask >>= 1;
    return (mask & (mask + 1)) == 0;
}

int ElementCount(const TCatalogueVector& v) { return v.ArrayDimension; }
int ElementCount(const TCatalogueMatrix& m) { return m.RowCount * m.ColCount; }

template <typename Rows>
void ExpectArrayShapes(const Rows& rows)
{
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Base.Name);
        const int count = ElementCount(row);
        EXPECT_GE(count, 1);
        if constexpr (requires { row.ArrayDimension; }) {
            EXPECT_LE(row.ArrayDimension, 255);
        } else {
            EXPECT_TRUE(row.RowCount >= 1 && row.RowCount <= 255 && row.ColCount >= 1 && row.ColCount <= 255);
        }
        if (!row.DefaultValues.empty()) {
            EXPECT_EQ(row.DefaultValues.size(), static_cast<size_t>(count));
        }
    }
}
}  // namespace

TEST(VariableCatalogue, HoldsEveryVariableOnceInDeclarationOrder)
{
    EXPECT_EQ(CatalogueNumbers().size(), 295u);
    EXPECT_EQ(CatalogueVectors().size(), 27u);
    EXPECT_EQ(CatalogueMatrices().size(), 22u);
    EXPECT_EQ(CataloguePacketValues().size(), 148u);

    const auto order = CatalogueDeclarationOrder();
    ASSERT_EQ(order.size(), 295u + 27u + 22u + 148u);
    EXPECT_STREQ(order.front().Base->Name, "BaseTempi");
    // Vectors and tables follow the single values, interleaved as declared.
    EXPECT_STREQ(order[295].Base->Name, "NumeroSeriale");
    EXPECT_EQ(order[295].Kind, TCatalogueKind::Matrix);
    EXPECT_STREQ(order[297].Base->Name, "Firmware");
    EXPECT_EQ(order[297].Kind, TCatalogueKind::Vector);
    EXPECT_STREQ(order[295 + 48].Base->Name, "AzionePerErroreSelettivoOBD");
    EXPECT_EQ(order.back().Kind, TCatalogueKind::Packet);

    std::set<std::pair<TCatalogueKind, int>> seen;
    for (const TCatalogueEntry& e : order)
        EXPECT_TRUE(seen.insert({e.Kind, e.Index}).second) << e.Base->Name;
}

TEST(VariableCatalogue, NamesAndFileKeysAreUnique)
{
    std::set<std::string> names;
    std::set<std::string> keys;
    int keyed = 0;
    for (const TCatalogueVariable* v : AllVariables()) {
        EXPECT_TRUE(names.insert(v->Name).second) << "name repeats: " << v->Name;
        if (v->HasFileKey()) {
            ++keyed;
            EXPECT_TRUE(keys.insert(v->FileKeyName).second) << "file key repeats: " << v->FileKeyName;
            EXPECT_STREQ(v->FileSection, ConfigSection) << v->Name;
        } else {
            EXPECT_STREQ(v->FileSection, "") << v->Name;
        }
    }
    EXPECT_EQ(keyed, 309);
}

TEST(VariableCatalogue, FindsByNameAndKind)
{
    const auto entry = FindCatalogueVariable("MappaGas");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Kind, TCatalogueKind::Matrix);
    EXPECT_STREQ(CatalogueMatrices()[static_cast<size_t>(entry->Index)].Base.Name, "MappaGas");
    EXPECT_FALSE(FindCatalogueVariable("mappagas"));  // names are case-sensitive
    EXPECT_FALSE(FindCatalogueVariable(""));

    EXPECT_NE(FindCatalogueNumber("GiriDiMinimo"), nullptr);
    EXPECT_EQ(FindCatalogueNumber("MappaGas"), nullptr);
    EXPECT_NE(FindCatalogueVector("SequenzaGas"), nullptr);
    EXPECT_NE(FindCataloguePacketValue("Packet12_Data7"), nullptr);
    for (const TCatalogueEntry& e : CatalogueDeclarationOrder()) {
        const auto found = FindCatalogueVariable(e.Base->Name);
        ASSERT_TRUE(found) << e.Base->Name;
        EXPECT_EQ(found->Base, e.Base);
    }
}

TEST(VariableCatalogue, PropertiesAreConsistent)
{
    for (const TCatalogueVariable* v : AllVariables()) {
        SCOPED_TRACE(v->Name);
        EXPECT_TRUE(v->DataLength == 1 || v->DataLength == 2);
        EXPECT_EQ(v->DataMask & ~v->FullMask(), 0);
        EXPECT_TRUE(IsOneRunOfBits(v->DataMask));
        EXPECT_LE(v->ValueMin, v->ValueMax);
        EXPECT_GE(v->Precision, 0);
        EXPECT_LE(static_cast<int>(v->Transformation), static_cast<int>(TCatalogueTransformation::ttCustom));
        if (v->Transformation == TCatalogueTransformation::ttFormula) {
            EXPECT_FALSE(v->CoeffC == 0 && v->CoeffD == 0);
        }
        const bool wired = v->OnGetData != TCatalogueHandler::None || v->OnSetData != TCatalogueHandler::None ||
                           v->BeforeSetData != TCatalogueHandler::None;
        if (wired) {
            for (TCatalogueHandler h : {v->OnGetData, v->OnSetData, v->BeforeSetData})
                EXPECT_EQ(h == TCatalogueHandler::None, std::string(CatalogueHandlerName(h)).empty());
        }
    }
}

TEST(VariableCatalogue, ConversionTablesSuitTheirConversion)
{
    for (const TCatalogueVariable* v : AllVariables()) {
        SCOPED_TRACE(v->Name);
        const auto table = v->ConversionTable;
        switch (v->Transformation) {
        case TCatalogueTransformation::ttNonLinearTabled: {
            // Interpolation needs a strictly monotonic first column.
            ASSERT_GE(table.size(), 2u);
            const bool ascending = table.back().Ecu > table.front().Ecu;
            for (size_t i = 1; i < table.size(); ++i)
                EXPECT_TRUE(ascending ? table[i].Ecu > table[i - 1].Ecu : table[i].Ecu < table[i - 1].Ecu);
            break;
        }
        case TCatalogueTransformation::ttTabled: {
            std::set<double> ecu, user;
            for (const TConversionPair& p : table) {
                EXPECT_TRUE(ecu.insert(p.Ecu).second);
                EXPECT_TRUE(user.insert(p.User).second);
                // A masked variable only ever holds its own bits.
                EXPECT_EQ(static_cast<int>(p.Ecu) & ~v->DataMask, 0) << p.Ecu;
            }
            break;
        }
        default:
            EXPECT_TRUE(table.empty());
        }
    }
}

TEST(VariableCatalogue, ActionFlagTablesSetAndReadTheirBit)
{
    // The diagnosis actions of codes 84 and 85 are single bits; user 1 must be the bit itself.
    for (const TCatalogueNumber& n : CatalogueNumbers()) {
        const TCatalogueVariable& v = n.Base;
        if ((v.SerialCode != 84 && v.SerialCode != 85) || v.DataMask == v.FullMask())
            continue;
        SCOPED_TRACE(v.Name);
        ASSERT_EQ(v.Transformation, TCatalogueTransformation::ttTabled);
        ASSERT_EQ(v.ConversionTable.size(), 2u);
        EXPECT_EQ(v.ConversionTable[0].Ecu, 0);
        EXPECT_EQ(v.ConversionTable[0].User, 0);
        EXPECT_EQ(v.ConversionTable[1].Ecu, v.DataMask);
        EXPECT_EQ(v.ConversionTable[1].User, 1);
    }
}

TEST(VariableCatalogue, KeepsPropertiesExactlyAsDeclared)
{
    struct TCase {
        const char* Name;
        const char* FileKey;
        int Code;
        int Mask;
    };
    // Keys outside the hexadecimal range, in lower case, too long or with a stray point stay as they are.
    const TCase cases[] = {
        {"CompensazioniTipo2", "DD221F5C-E6F5.-4568-8B80-F3DA12888B19", 124, 0x40},
        {"RitardoIngressoMappaBenz", "D36253AA1-FAD1-401E-BEB7-B4D38612EA64", 168, 0xFF},
        {"PassaggioProgressivo", "DD781F5C-E2F2-4568-8B80-F3DAFF347D8B19", 3, 0x4000},
        {"PressioneBenzinaMax", "D1911C96-FD75-47b6-BFD3-9CCA9C06D1EC", 119, 0xFF},
        {"AzioneOBD", "D22407B0-03B2-4610-B5DA-E12F3ZFB22BG", 84, 0x80},
        {"FeaturesHardware", "G6022B18-897C-AF18-ADE3-BBAF8D6B1B4F", 145, 0xFF},
        {"InjBenzFlagsbis", "fa1deced-8290-4af6-812c-8488ba6e1a6e", 176, 0x1F},
        {"GiriDiMinimo", "0335D512-8765-4914-BA83-46AF3BB9FD68", 48, 0xFFFE},
        {"CompatibilitaSoftware", "", 64, 0xFFFF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCatalogueNumber* n = FindCatalogueNumber(c.Name);
        ASSERT_NE(n, nullptr);
        EXPECT_STREQ(n->Base.FileKeyName, c.FileKey);
        EXPECT_EQ(n->Base.SerialCode, c.Code);
        EXPECT_EQ(n->Base.DataMask, c.Mask);
    }

    const TCatalogueNumber* checkUp = FindCatalogueNumber("CheckUp");
    ASSERT_NE(checkUp, nullptr);
    EXPECT_FALSE(checkUp->Base.HasConnection);
    EXPECT_TRUE(checkUp->Base.ReadOnly);
    EXPECT_EQ(checkUp->DefaultValue, 172);

    const TCatalogueNumber* injector = FindCatalogueNumber("TipoIniettoreSoftware");
    ASSERT_NE(injector, nullptr);  // its table is filled at run time
    EXPECT_EQ(injector->Base.Transformation, TCatalogueTransformation::ttTabled);
    EXPECT_TRUE(injector->Base.ConversionTable.empty());

    const TCatalogueNumber* probe2 = FindCatalogueNumber("SondaLambda2");
    ASSERT_NE(probe2, nullptr);
    EXPECT_EQ(probe2->Base.Tag, 2);
    EXPECT_STREQ(CatalogueHandlerName(probe2->Base.OnGetData), "SondaLambdaDataChange");
    EXPECT_STREQ(CatalogueHandlerName(probe2->Base.OnSetData), "SondaLambdaDataChange");

    const TCatalogueNumber* element = FindCatalogueNumber("LivelloBassoEmulPosteriore");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->RowIndex, 3);
    EXPECT_EQ(element->ColIndex, -1);
    for (const TCatalogueNumber& n : CatalogueNumbers())
        EXPECT_TRUE(n.RowIndex >= -1 && n.ColIndex == -1) << n.Base.Name;
}

TEST(VariableCatalogue, ArraysHaveTheirShapesAndDefaults)
{
    ExpectArrayShapes(CatalogueVectors());
    ExpectArrayShapes(CatalogueMatrices());

    const TCatalogueMatrix* map = FindCatalogueMatrix("MappaBenzinaGiriMap");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->RowCount, 10);
    EXPECT_EQ(map->ColCount, 12);
    EXPECT_EQ(map->DefaultAt(0, 0), 40);
    EXPECT_EQ(map->DefaultAt(2, 4), 70);
    EXPECT_EQ(map->DefaultAt(9, 11), 150);

    const TCatalogueMatrix* emissions = FindCatalogueMatrix("MappaEmissioni");
    ASSERT_NE(emissions, nullptr);
    EXPECT_EQ(emissions->DefaultAt(3, 11), 2.5);

    const TCatalogueMatrix* description = FindCatalogueMatrix("DescrizioneHwFw");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->RowCount, 64);
    EXPECT_EQ(description->ColCount, 1);
    EXPECT_TRUE(description->Base.ReadOnly);

    const TCatalogueVector* map2 = FindCatalogueVector("RiferimentiMap");
    ASSERT_NE(map2, nullptr);
    EXPECT_EQ(map2->DefaultAt(9), 1.8);
}

TEST(VariableCatalogue, StandardNtcTableIsTheThermistorCurve)
{
    ASSERT_EQ(std::size(StandardNtcTable), 48u);
    for (size_t i = 0; i < std::size(StandardNtcTable); ++i) {
        EXPECT_EQ(StandardNtcTable[i].User, -55 + 5 * static_cast<int>(i));
        if (i > 0) {
            EXPECT_LT(StandardNtcTable[i].Ecu, StandardNtcTable[i - 1].Ecu);
        }
    }
    EXPECT_EQ(StandardNtcTable[16].Ecu, 1);  // nominal resistance at 25 degrees
    const TCatalogueVariable* gas = FindCatalogueVariable("TempGas")->Base;
    EXPECT_EQ(gas->ConversionTable.data(), StandardNtcTable);
    // The formula turns a reading into the ratio the table is indexed by.
    const double raw = 127;
    EXPECT_DOUBLE_EQ((gas->CoeffA * raw + gas->CoeffB) / (gas->CoeffC * raw + gas->CoeffD), 127.0 / 128.0);
}

TEST(VariableCatalogue, PacketValuesFitTheirPacketsAndLists)
{
    struct TExpected {
        int Packet;
        int Count;
        int Bytes;
    };
    const TExpected expected[] = {{1, 57, 56}, {3, 32, 64}, {8, 19, 21}, {9, 16, 18}, {11, 16, 16}, {12, 8, 8}};
    const auto layouts = PacketLayouts();
    ASSERT_EQ(layouts.size(), static_cast<size_t>(PacketBufferCount));
    size_t total = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const TPacketLayout& l = layouts[i];
        SCOPED_TRACE(l.Packet);
        EXPECT_EQ(l.Packet, expected[i].Packet);
        EXPECT_EQ(l.Descriptor, 0x800u | static_cast<uint32_t>(l.Packet));
        EXPECT_EQ(l.Values.size(), static_cast<size_t>(expected[i].Count));
        EXPECT_EQ(l.ByteCount, expected[i].Bytes);
        EXPECT_LE(l.ByteCount, PacketBufferCapacity);
        EXPECT_EQ(PacketBufferIndex(l.Packet), static_cast<int>(i));
        total += l.Values.size();
        for (const TCataloguePacketValue& p : l.Values) {
            SCOPED_TRACE(p.Base.Name);
            EXPECT_EQ(p.Packet, l.Packet);
            EXPECT_EQ(PacketOfVariableName(p.Base.Name), l.Packet);
            EXPECT_GE(p.Offset, 0);
            EXPECT_LE(p.Offset + p.Base.DataLength, l.ByteCount);
            EXPECT_TRUE(p.Base.ReadOnly);
            EXPECT_TRUE(p.Base.DisableLimits);
            EXPECT_FALSE(p.Base.HasFileKey());
            EXPECT_EQ(p.TimeInterval, 100);
            EXPECT_EQ(p.Base.SerialCode, std::string_view(p.Base.Name) == "DummyPress" ? 231 : l.Packet);
        }
    }
    EXPECT_EQ(total, CataloguePacketValues().size());
    EXPECT_EQ(PacketBufferIndex(2), -1);
}

TEST(VariableCatalogue, DummyPressIsDecodedAfterThePressuresItSums)
{
    const auto packet1 = PacketLayouts()[0].Values;
    auto position = [&](std::string_view name) {
        return std::ranges::find_if(packet1, [&](const TCataloguePacketValue& p) { return p.Base.Name == name; }) -
               packet1.begin();
    };
    EXPECT_GT(position("DummyPress"), position("PressDiff"));
    EXPECT_GT(position("DummyPress"), position("PressColl"));
    EXPECT_LT(position("DummyPress"), static_cast<long>(packet1.size()));
}

TEST(VariableCatalogue, PacketBufferOffersItsWholeCapacity)
{
    PacketBuffer buffer;
    EXPECT_EQ(buffer.Length, PacketBufferCapacity);
    buffer.Length = 21;  // a short packet came back
    buffer.ResetLength();
    EXPECT_EQ(buffer.Length, PacketBufferCapacity);
    int longest = 0;
    for (const TPacketLayout& l : PacketLayouts())
        longest = std::max(longest, l.ByteCount);
    EXPECT_EQ(longest, 64);
    EXPECT_GE(PacketBufferCapacity, longest);
}
