#pragma once
// The seam to the Android runtime: the app's native utility class and the share intent. An
// Android build installs a bridge at start-up; elsewhere none is installed and callers use
// their fallbacks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    // Static methods of the native utility class; `withActivity` passes the current activity.
    virtual std::string CallString(const std::string& method, bool withActivity) = 0;
    virtual int CallInt(const std::string& method) = 0;
    virtual bool CallBool(const std::string& method) = 0;
    virtual void CallVoid(const std::string& method, const int* intArgument, bool withActivity) = 0;
    // ACTION_SEND of text/plain through a chooser titled with the subject.
    virtual void Share(const std::string& text, const std::string& subject) = 0;

    // The activity's "vibrator" system service: "vibrate" with a duration in milliseconds, with
    // a pattern and a repeat index, or with no argument, and "cancel". A bridge without the
    // service leaves them empty.
    virtual void Vibrate(std::int64_t /*milliseconds*/) {}
    virtual void VibratePattern(const std::vector<std::int64_t>& /*pattern*/, int /*repeat*/) {}
    virtual void VibrateDefault() {}
    virtual void CancelVibration() {}

    // The installed bridge, or null when the game does not run on Android.
    static AndroidBridge* Current();
    static void Install(std::unique_ptr<AndroidBridge> bridge);
};

}  // namespace engine
