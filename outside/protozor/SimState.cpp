#include "SimState.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sim {

std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}

Settings& State()
{
    static Settings settings = [] {
        Settings s;
        ResetSettings(s);
        return s;
    }();
    return settings;
}

std::string LibraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) || !info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void SetInitialSerial(Settings& s, const std::string& text)
{
    for (int i = 0; i < SerialLength; ++i)
        s.InitialValues[{SerialCode, i}] = i < int(text.size()) ? uint8_t(text[size_t(i)]) : 0;
}

void ResetSettings(Settings& s)
{
    ApplyBuiltInDefaults(s);
    s.Missing.clear();
    s.LatencyMs.fill(0);
    s.Faults.clear();
    s.DropAfter = -1;
    s.Log.clear();
    s.Firmware.clear();
    s.FirmwareDownloads = 0;
    s.BootLoader = false;
    s.Signal = 0;
    s.Wireless = true;
    s.WirelessSetups = 0;
    s.MemoryFile.clear();
    s.DropFile.clear();
    s.PresetCells.clear();
    s.FixedInjectorOrder = false;
    s.InjectorOrder.clear();
    s.AcquisitionMs = 400;
    s.AcquisitionStatus = 0;
    const std::string folder = LibraryFolder();
    if (!folder.empty())
        LoadProfileFile(s, folder + "ProtoZor.ini");  // absent or invalid: the built-in unit
}

namespace {

constexpr size_t MaxFileBytes = 64 * 1024;
// A memory file of a million lines of a few numbers each.
constexpr size_t MaxMemoryFileBytes = 32 * 1024 * 1024;
constexpr int CompatibilityCode = 64;
constexpr int WarningCode = 65;
constexpr size_t MaxLineLength = 256;

// The whole of the regular file at path when it holds at most maxBytes. A
// device, a pipe or a folder is never opened (a pipe would wait for a
// writer); the file is opened without waiting and looked at again through
// its handle.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out)
{
    out.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= maxBytes;
    std::string content;
    while (ok) {
        char buffer[64 * 1024];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        content.append(buffer, size_t(got));
        ok = content.size() <= maxBytes;  // a file that grows stops at the bound
    }
    ::close(fd);
    if (ok)
        out = std::move(content);
    return ok;
}

std::string Trim(const std::string& text)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Decimal or 0x hexadecimal, within [lo, hi].
bool ParseInt(const std::string& text, long lo, long hi, int& out)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    out = int(v);
    return true;
}

}

bool LoadProfileFile(Settings& s, const std::string& path)
{
    std::string content;
    if (!ReadRegularFile(path, MaxFileBytes, content))
        return false;

    // Parsed into a copy: a bad line leaves the settings as they were.
    SimProfile profile = s.Profile;
    std::set<int> missing = s.Missing;
    auto latency = s.LatencyMs;
    SimEngine engine = s.Engine;
    std::string serial;
    bool hasSerial = false;
    int signal = s.Signal;
    bool wireless = s.Wireless;
    std::string memoryFile = s.MemoryFile;
    std::string dropFile = s.DropFile;
    bool unitChosen = false;
    int fresh = -1;
    std::map<int, int> versions;  // code -> value

    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() > MaxLineLength)
            return false;
        const size_t comment = line.find_first_of("#;");
        if (comment != std::string::npos)
            line.resize(comment);
        line = Trim(line);
        if (line.empty())
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string key = Lower(Trim(line.substr(0, eq)));
        const std::string value = Trim(line.substr(eq + 1));
        int n = 0;
        if (key == "family" && ParseInt(value, 0, 255, n)) {
            profile.Family = n;
            unitChosen = true;
        } else if (key == "subfamily" && ParseInt(value, 0, 255, n)) {
            profile.SubFamily = n;
            unitChosen = true;
        } else if (key == "compatibility" && ParseInt(value, 0, 0xFFFF, n)) {
            versions[CompatibilityCode] = n;
        } else if (key == "warning" && ParseInt(value, 0, 0xFFFF, n)) {
            versions[WarningCode] = n;
        } else if (key == "generation" && ParseInt(value, 1, 2, n)) {
            profile.Generation = n;
        } else if (key == "bootmode" && ParseInt(value, 0, 1, n)) {
            profile.BootMode = n;
        } else if (key == "fresh" && ParseInt(value, 0, 1, n)) {
            fresh = n;
        } else if (key == "latency" && ParseInt(value, 0, MaxLatencyMs, n)) {
            latency.fill(0);
            latency[SimOpAll] = n;
        } else if (key == "missing") {
            std::istringstream codes(value);
            std::string code;
            while (std::getline(codes, code, ',')) {
                if (!ParseInt(code, 0, MaxCode, n))
                    return false;
                missing.insert(n);
            }
        } else if (key == "engine") {
            const std::string mode = Lower(value);
            if (mode == "stopped")
                engine.Mode = SimEngineStopped;
            else if (mode == "auto")
                engine.Mode = SimEngineAuto;
            else if (mode == "petrol")
                engine.Mode = SimEnginePetrol;
            else if (mode == "gas")
                engine.Mode = SimEngineGas;
            else
                return false;
        } else if (key == "signal" && ParseInt(value, -120, 0, n)) {
            signal = n;
        } else if (key == "wireless" && ParseInt(value, 0, 1, n)) {
            wireless = n != 0;
        } else if (key == "memory" && !value.empty()) {
            memoryFile = value[0] == '/' ? value : LibraryFolder() + value;
        } else if (key == "drop" && !value.empty()) {
            dropFile = value[0] == '/' ? value : LibraryFolder() + value;
        } else if (key == "serial" && value.size() <= size_t(SerialLength)) {
            serial = value;
            hasSerial = true;
        } else {
            return false;
        }
    }

    s.Profile = profile;
    s.Missing = std::move(missing);
    s.LatencyMs = latency;
    s.Engine = engine;
    s.Signal = signal;
    s.Wireless = wireless;
    s.MemoryFile = memoryFile;
    s.DropFile = dropFile;
    if (hasSerial)
        SetInitialSerial(s, serial);
    if (unitChosen)
        ApplyUnitMemory(s);
    if (fresh >= 0)
        ApplyFreshUnit(s, fresh == 1);
    for (const auto& [code, version] : versions)
        s.InitialValues[{code, 0}] = version;
    return true;
}

std::map<std::pair<int, int>, int> ReadMemoryFile(const std::string& path)
{
    constexpr int MaxLines = 1000000;
    std::map<std::pair<int, int>, int> values;
    std::string content;
    if (!ReadRegularFile(path, MaxMemoryFileBytes, content))
        return values;
    std::istringstream file(content);
    std::string line;
    for (int n = 0; n < MaxLines && std::getline(file, line); ++n) {
        if (line.size() > MaxLineLength)
            continue;
        std::istringstream fields(line);
        std::string code, index, value;
        int c = 0, i = 0, v = 0;
        if (fields >> code >> index >> value && ParseInt(code, 0, MaxCode, c) && ParseInt(index, 0, MaxCells - 1, i) &&
            ParseInt(value, 0, 0xFFFF, v))
            values[{c, i}] = v;
    }
    return values;
}

bool WriteMemoryFile(const std::string& path, const std::map<int, std::vector<uint16_t>>& memory)
{
    std::string text;
    for (const auto& [code, cells] : memory)
        for (size_t i = 0; i < cells.size(); ++i)
            text += std::to_string(code) + ' ' + std::to_string(i) + ' ' + std::to_string(cells[i]) + '\n';
    // Never in place of what was not read: a device, a pipe or a folder of
    // that name, or a file above the bound.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || size_t(info.st_size) > MaxMemoryFileBytes))
        return false;
    // A new file beside the old one, checked at every write, synced and
    // closed before it replaces the old one: a full disk leaves the old one.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool whole = ::fchmod(fd, 0644) == 0;
    for (size_t done = 0; whole && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            whole = false;
    }
    whole = whole && ::fsync(fd) == 0;
    whole = ::close(fd) == 0 && whole;
    if (!whole || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}
