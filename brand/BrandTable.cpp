#include "brand/BrandTable.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

TBrandTables* tables = nullptr;

struct SensorRow {
    int32_t TypeCode, TypeCodeOld;
    const char* Name;
    int32_t Reserve, Quarter, Half, ThreeQuarters;
};

constexpr SensorRow Sensors[] = {
    {129, 129, "Zor", 216, 162, 115, 56},
    {2, 2, "0-90 OHM", 17, 44, 77, 100},
    {1, 1, "Levantis R1", 19, 36, 56, 69},
    {133, 131, "50K OHM", 139, 113, 82, 32},
    {134, 4, "Misura 4K7", 223, 173, 142, 116},
    {132, 131, "20K OHM", 203, 158, 112, 89},
    {7, 2, "0-90 OHM", 17, 52, 90, 100},
};

constexpr int32_t General = PersGroupGeneral;
constexpr int32_t GroupRow11 = int32_t(0xB9177A86u);
constexpr int32_t GroupRow15 = int32_t(0xC9B2AE99u);
constexpr int32_t GroupRow5 = int32_t(0x0D150E84);

constexpr const char* Dummy = "##DUMMY##";
constexpr int32_t MakerClientCode = 1000;
constexpr const char* MakerGuid = "CC3EB10D-3FD8-46B9-8CEE-30E8B4327C4E";

// Client codes and identifiers are this edition's own; the dummy rows keep
// the maker's code and, but for row 18, the maker's identifier.
struct BrandRowData {
    const char* Name;
    int32_t Splash, About, Group;
    int8_t Skin;
    std::initializer_list<int32_t> Injectors;
    std::initializer_list<int> Sensors;
    const char* Ext[3];  // EMUBenz14Fasi, Config, OldProg
    int32_t ClientCode;
    const char* Guid;
};

const BrandRowData Rows[] = {
    {"Zor", 100, 150, General, 0, {27, 22}, {0, 1}, {"ql8", "qln", "qla"}, MakerClientCode, MakerGuid},
    {"Arvensis", 101, 151, General, 0, {81, 17}, {0, 1}, {"ar8", "arn", "ara"}, 1001, "85901510-A7FF-43ED-883E-1A0286F2BD18"},
    {"Boreal Gas", 102, 152, General, 0, {22, 0}, {0, 1}, {"bo8", "bon", "boa"}, 1002, "4BD27C41-B621-4314-94C4-170AC7BBBD35"},
    {"Calypta", 103, 153, General, 0, {24, 22}, {0, 1}, {"ca8", "can", "caa"}, 1003, "9EEF2462-53C6-4E44-BE30-FBAA099CACA5"},
    {"Delmara", 104, 154, General, 1, {21, 0}, {0, 1, 2}, {"de8", "den", "dea"}, 1004, "957382CE-977B-46DF-A39D-03A2F2F71091"},
    {"Eridan", 105, 155, GroupRow5, 0, {2}, {0, 2, 1}, {"er8", "ern", "era"}, 1005, "10C0C0A9-2185-4910-8D8D-2BF50E440A60"},
    {"Fennomar", 106, 156, General, 0, {27, 22}, {0, 1}, {"fe8", "fen", "fea"}, 1006, "0ED055CD-4315-4F05-914B-95AE1A7946F7"},
    {"Galvior", 107, 157, General, 2, {22}, {0, 1}, {"ga8", "gan", "gaa"}, 1007, "EF43CDCB-9505-46A0-B9C8-A9D759EA9BA0"},
    {"Calypta Pro", 108, 158, General, 0, {82, 18}, {0, 1}, {"cp8", "cpn", "cpa"}, 1008, "250A4816-C7A9-4A6A-9832-2FFB952A4C27"},
    {"Hestrel", 129, 179, General, 2, {27}, {0, 1}, {"he8", "hen", "hea"}, 1009, "5F71C56E-1C37-412E-B319-38C75A17AC1D"},
    {"Ilvanto", 110, 160, General, 2, {80, 16}, {0, 1}, {"il8", "iln", "ila"}, 1010, "5EC94401-D1D8-42EF-865F-3E9FA4118EBE"},
    {"Kestrani", 111, 161, GroupRow11, 0, {26, 22}, {0, 1}, {"ke8", "ken", "kea"}, 1011, "8ADFC44E-98AF-48C2-959C-E53F448E854E"},
    {"Lumetra", 112, 162, General, 0, {0, 22}, {0, 1}, {"lu8", "lun", "lua"}, 1012, "22B78C81-161F-48E1-B038-35EB26ECD3BB"},
    {"Mirsona", 130, 180, General, 1, {27}, {0, 1}, {"mi8", "min", "mia"}, 1013, "6CEB01E0-994C-4E2F-980C-DFCA10D68A74"},
    {"Nervalo", 114, 164, General, 1, {23, 0, 27}, {0, 1}, {"ne8", "nen", "nea"}, 1014, "CD553F48-0853-407F-B31B-8354F7209883"},
    {"Orbelin", 115, 165, GroupRow15, 2, {25}, {0, 1, 4}, {"or8", "orn", "ora"}, 1015, "350467A9-E74C-45EE-BA26-4BD262790B61"},
    {"Pravento", 127, 177, General, 2, {27, 22}, {0, 1}, {"pr8", "prn", "pra"}, 1016, "0B26E889-08D8-4418-AF56-9B9476D60B47"},
    {"Quorvela", 128, 178, General, 0, {27, 22}, {0, 1, 3}, {"qu8", "qun", "qua"}, 1017, "F17EA724-AF3B-4E95-8E96-DE372A04848D"},
    {Dummy, 100, 150, General, 0, {27, 22}, {0, 1}, {"d18", "qln", "qla"}, MakerClientCode, "D78E1C71-3FEC-4124-A659-11A2A8C0E95E"},
    {Dummy, 100, 150, General, 0, {27, 22}, {0, 1}, {"d19", "qln", "qla"}, MakerClientCode, MakerGuid},
    {"Rivanta", 126, 176, General, 0, {27, 22}, {0, 1}, {"ri8", "rin", "ria"}, 1020, "93FC967D-F4E8-47C0-876E-7042B41FA667"},
    {Dummy, 100, 150, General, 0, {27, 22}, {0, 1}, {"d21", "qln", "qla"}, MakerClientCode, MakerGuid},
    {"Solvenza", 121, 171, General, 2, {27}, {0, 1}, {"so8", "son", "soa"}, 1022, "072715DA-B5D7-4E5E-8817-BB1D5E554170"},
    {Dummy, 100, 150, General, 0, {27, 22}, {0, 1}, {"d23", "qln", "qla"}, MakerClientCode, MakerGuid},
    {"Tavernel", 122, 172, General, 0, {27, 22}, {0, 1}, {"ta8", "tan", "taa"}, 1024, "5A9377F0-FAE8-47F1-A64F-66B7399E0005"},
    {"Ulvera", 124, 174, General, 0, {27, 22}, {0, 1}, {"ul8", "uln", "ula"}, 1025, "8DD94199-AD42-45F3-AE34-BDB7DE8A269F"},
    {"Vantric", 125, 175, GroupRow5, 2, {27, 2}, {0, 1}, {"va8", "van", "vaa"}, 1026, "926D537C-AA37-44A1-B542-CC98310FF3E3"},
    {"Wendaro", 116, 166, General, 0, {27, 22}, {5, 3, 6}, {"we8", "wen", "wea"}, 1027, "B42851AA-18AA-4284-A62C-4878D3ACE0DD"},
    {"Xalvora", 117, 167, General, 2, {27, 22}, {0, 1}, {"xa8", "xan", "xaa"}, 1028, "17725FC6-763F-40BE-80DC-6E1B19172025"},
    {"Ysmera", 118, 168, General, 2, {27, 22}, {0, 1}, {"ys8", "ysn", "ysa"}, 1029, "3A336064-21FF-4BF2-B4F3-8900BA39777D"},
    {"Zephrane", 119, 169, General, 2, {27, 22}, {0, 1}, {"zp8", "zpn", "zpa"}, 1030, "41111091-4906-41BB-B045-345711A69556"},
    {"Neumira", 120, 170, General, 2, {27, 22}, {0, 1}, {"zz8", "neu", "nma"}, 1031, "08E55868-B79F-4A61-975B-B984BB580C82"},
};
static_assert(std::size(Rows) == 32);

// Row 18 is out of use; its client-list entry is a code of its own.
constexpr int Row18 = 18;
constexpr int32_t Row18ListCode = 1018;

// The stored form of an identifier: each character turned by a fixed key.
constexpr unsigned char GuidKey = 0x1F;

template <size_t N>
void CopyText(char (&field)[N], const char* text)
{
    // The text, cut to fit, then zeros to the end of the field.
    const size_t length = strnlen(text, N - 1);
    std::memcpy(field, text, length);
    std::memset(field + length, 0, N - length);
}

} // namespace

void BuildBrandTable()
{
    if (tables)
        return;
    tables = new TBrandTables;
    auto& GasLevelSensorTable = tables->GasLevelSensorTable;
    auto& BrandTable = tables->BrandTable;
    auto& ClientCodeList = tables->ClientCodeList;
    for (size_t i = 0; i < std::size(Sensors); ++i) {
        auto* s = new TGasLevelSensorRecord{};
        s->Index = int32_t(i);
        s->TypeCode = Sensors[i].TypeCode;
        s->TypeCodeOld = Sensors[i].TypeCodeOld;
        CopyText(s->Name, Sensors[i].Name);
        s->Reserve = Sensors[i].Reserve;
        s->Quarter = Sensors[i].Quarter;
        s->Half = Sensors[i].Half;
        s->ThreeQuarters = Sensors[i].ThreeQuarters;
        GasLevelSensorTable.push_back(s);
    }

    for (const BrandRowData& d : Rows) {
        auto* p = new TPersRecord{};
        p->SplashBitmap = d.Splash;
        p->AboutBitmap = d.About;
        p->ClientCode = MaskClientCode(d.ClientCode);
        p->PersGroup = d.Group;
        p->SkinIndex = d.Skin;
        p->InjectorCodeItems.assign(d.Injectors.begin(), d.Injectors.end());
        p->InjectorCodes = {int32_t(p->InjectorCodeItems.size()), p->InjectorCodeItems.data()};
        CopyText(p->Name, d.Name);
        CopyText(p->ConfigExtensionEMUBenz14Fasi, d.Ext[0]);
        CopyText(p->ConfigExtension, d.Ext[1]);
        CopyText(p->OldProgExtension, d.Ext[2]);
        CopyText(p->ProgExtension, "fdn");
        CopyText(p->OldConfigExtension, "fql");
        for (int k = 0; k < BrandGuidSize - 1 && d.Guid[k]; ++k)
            p->Guid[k] = char(static_cast<unsigned char>(d.Guid[k]) ^ GuidKey);
        for (int s : d.Sensors)
            p->GasLevelSensorItems.push_back(GasLevelSensorTable[size_t(s)]);
        p->GasLevelSensors = {int32_t(p->GasLevelSensorItems.size()), p->GasLevelSensorItems.data()};
        BrandTable.push_back(p);
    }

    for (size_t row = 0; row < BrandTable.size(); ++row)
        ClientCodeList.push_back(row == Row18 ? MaskClientCode(Row18ListCode) : BrandTable[row]->ClientCode);
}

void FreeBrandTable()
{
    if (!tables)
        return;
    for (TPersRecord* p : tables->BrandTable)
        delete p;
    for (TGasLevelSensorRecord* s : tables->GasLevelSensorTable)
        delete s;
    delete tables;
    tables = nullptr;
}

const TBrandTables& BrandTables()
{
    static const TBrandTables none;
    return tables ? *tables : none;
}

const TPersRecord* BrandRow(int32_t row)
{
    const std::vector<TPersRecord*>& rows = BrandTables().BrandTable;
    if (row < 0 || size_t(row) >= rows.size())
        return nullptr;
    return rows[size_t(row)];
}
