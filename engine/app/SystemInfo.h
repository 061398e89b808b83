#pragma once
// Device facts: operating system, processor, memory, graphics device and the device itself;
// and the process's memory figures from the allocator's statistics and /proc.
#include <cstdint>
#include <string>

namespace engine {

enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

class SystemInfo {
public:
    static std::string operatingSystem();
    static int systemMemorySize();  // MB
    static std::string processorType();
    static int processorCount();
    static int processorFrequency();  // MHz, 0 when unknown

    static std::string graphicsDeviceName();
    static std::string graphicsDeviceVendor();
    static std::string graphicsDeviceVersion();
    static std::string graphicsDeviceType();  // "OpenGLCore" or "Null"
    static int graphicsMemorySize();          // MB, 0 when the driver does not say
    static int graphicsDeviceID() { return 0; }
    static int graphicsDeviceVendorID() { return 0; }
    static int maxTextureSize() { return 4096; }
    static bool supportsAudio();

    static std::string deviceModel();
    static std::string deviceName();
    static DeviceType deviceType() { return DeviceType::Desktop; }
    // Stable per machine; derived from the machine id, never the id itself.
    static std::string deviceUniqueIdentifier();

    // Memory figures in bytes.
    // Heap the allocator holds from the system (or the resident size when it cannot tell).
    static int64_t totalReservedMemory();
    // Bytes handed out by the allocator and not yet freed.
    static int64_t totalAllocatedMemory();
    static int64_t totalUnusedReservedMemory();
    // The allocator's main heap and its part in use.
    static int64_t heapSize();
    static int64_t heapUsed();
    // Resident set size of the process from /proc/self/status.
    static int64_t residentMemory();
};

}  // namespace engine
