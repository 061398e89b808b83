/*
 * Answers questions about the machine and the process from Linux's /proc, /sys and /etc files,
 * system calls, the allocator's statistics and the engine's display and audio devices. Small text
 * helpers pull single values out of those files and give an empty string when a file or field is
 * missing, and the callers then choose a fallback. Nothing is cached, so each call reads its
 * source again.
 */
#include "engine/app/SystemInfo.h"

#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Display.h"

namespace engine {

namespace {

std::string Trim(std::string s) {
    // Quotes are stripped along with blanks, because os-release puts its values in them.
    const auto b = s.find_first_not_of(" \t\r\n\"");
    const auto e = s.find_last_not_of(" \t\r\n\"");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The value after "key" and a separator in a "key: value" or "key=value" file.
std::string FileField(const std::string& file, const std::string& key, char sep) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // A cheap prefix test first. The full comparison below then rejects longer names that
        // merely begin with the key.
        if (line.rfind(key, 0) != 0) continue;
        auto p = line.find(sep);
        // The split is at the first separator, so later ones stay in the value. The first matching
        // line wins, which in /proc/cpuinfo is the first processor listed.
        if (p != std::string::npos && Trim(line.substr(0, p)) == key) return Trim(line.substr(p + 1));
    }
    return {};
}

std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return Trim(line);
}

int64_t KilobytesField(const std::string& file, const std::string& key) {
    std::string v = FileField(file, key, ':');
    // The kernel gives these fields in kB and atoll stops at the unit, so "2048 kB" becomes
    // 2097152 bytes. A missing field gives 0.
    return v.empty() ? 0 : std::atoll(v.c_str()) * 1024;
}

// The caller supplies the starting value h, so one string can yield several different hashes. The
// unsigned char loop variable keeps bytes above 127 from being sign-extended.
uint64_t Fnv1a(const std::string& s, uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string SystemInfo::operatingSystem() {
    utsname u{};
    std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    std::string pretty = FileField("/etc/os-release", "PRETTY_NAME", '=');
    return pretty.empty() ? kernel : kernel + " " + pretty;
}

int SystemInfo::systemMemorySize() {
    // Bytes to whole megabytes: a MemTotal of 16384000 kB gives 16000.
    return static_cast<int>(KilobytesField("/proc/meminfo", "MemTotal") / (1024 * 1024));
}

std::string SystemInfo::processorType() {
    std::string model = FileField("/proc/cpuinfo", "model name", ':');
    if (model.empty()) {
        utsname u{};
        if (uname(&u) == 0) model = u.machine;
    }
    return model;
}

// hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
int SystemInfo::processorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int SystemInfo::processorFrequency() {
    std::string mhz = FileField("/proc/cpuinfo", "cpu MHz", ':');
    return mhz.empty() ? 0 : static_cast<int>(std::atof(mhz.c_str()));
}

std::string SystemInfo::graphicsDeviceName() { return Display::backend().deviceName(); }
std::string SystemInfo::graphicsDeviceVendor() { return Display::backend().deviceVendor(); }
std::string SystemInfo::graphicsDeviceVersion() { return Display::backend().deviceVersion(); }
std::string SystemInfo::graphicsDeviceType() { return Display::backend().isNull() ? "Null" : "OpenGLCore"; }
int SystemInfo::graphicsMemorySize() { return 0; }
bool SystemInfo::supportsAudio() { return !AudioSystem::device().isNull(); }

std::string SystemInfo::deviceModel() {
    std::string vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
    std::string product = FirstLine("/sys/class/dmi/id/product_name");
    std::string model = Trim(vendor + " " + product);
    return model.empty() ? "PC" : model;
}

std::string SystemInfo::deviceName() {
    // The zeroed buffer and the size one short keep the name terminated even if it is cut off.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "localhost";
}

std::string SystemInfo::deviceUniqueIdentifier() {
    std::string id = FirstLine("/etc/machine-id");
    if (id.empty()) id = FirstLine("/var/lib/dbus/machine-id");
    if (id.empty()) id = deviceName();
    // Salted so the raw machine id never leaves the machine through the game.
    const std::string salted = "streetcrew-device:" + id;
    // Two 64-bit hashes of the same text, from different starting values, give 16 hex digits each:
    // 32 plus the terminator. Changing the prefix or either start changes every device's
    // identifier.
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx",
                  static_cast<unsigned long long>(Fnv1a(salted, 14695981039346656037ull)),
                  static_cast<unsigned long long>(Fnv1a(salted, 1099511628211ull * 31)));
    return out;
}

int64_t SystemInfo::residentMemory() { return KilobytesField("/proc/self/status", "VmRSS"); }

namespace {
struct MemorySnapshot {
    int64_t reserved, allocated;
};
// One reading of the allocator, so the figures agree with each other.
MemorySnapshot ReadMemory() {
    const struct mallinfo2 mi = mallinfo2();
    // hblkhd counts blocks mapped outside the heap. It is added to both figures, since such blocks
    // are reserved and in use at once.
    int64_t reserved = static_cast<int64_t>(mi.arena + mi.hblkhd);
    int64_t allocated = static_cast<int64_t>(mi.uordblks + mi.hblkhd);
    // Sanitizer allocators report nothing useful; the resident size is the honest stand-in then.
    if (reserved <= 0 || allocated <= 0) {
        reserved = allocated = SystemInfo::residentMemory();
    }
    // The cap keeps reserved minus allocated from going negative.
    return {reserved, std::min(allocated, reserved)};
}
}  // namespace

int64_t SystemInfo::totalReservedMemory() { return ReadMemory().reserved; }

int64_t SystemInfo::totalAllocatedMemory() { return ReadMemory().allocated; }

int64_t SystemInfo::totalUnusedReservedMemory() {
    // Both figures come from one snapshot, as two separate readings could straddle an allocation.
    const MemorySnapshot m = ReadMemory();
    return m.reserved - m.allocated;
}

int64_t SystemInfo::heapSize() {
    const struct mallinfo2 mi = mallinfo2();
    // Counts only the arena, without the separately mapped blocks that ReadMemory adds. An empty
    // arena falls back to the resident size, as in heapUsed, so the two stay comparable.
    return mi.arena > 0 ? static_cast<int64_t>(mi.arena) : residentMemory();
}

int64_t SystemInfo::heapUsed() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.arena > 0 ? static_cast<int64_t>(mi.uordblks) : residentMemory();
}

}  // namespace engine
