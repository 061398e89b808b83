#include "game/persistence/RecordCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using SaveSystem::RecordCodec;

namespace {

struct Reading {
    float Single = 0;
    double Double = 0;
    std::vector<double> Series;
    template <class V>
    void Reflect(V& v) {
        v("Single", Single);
        v("Double", Double);
        v("Series", Series);
    }
};

bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// JSON and XML have no form of their own for NaN and the infinities; a record holding one must
// still read back as written (a fuzzed XML record with "NaN" was written as "null" and refused).
TEST(RecordCodec, NonFiniteNumbersReadBackFromJsonAndXml) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double value : {nan, inf, -inf, 1.5}) {
        SCOPED_TRACE(value);
        Reading written{static_cast<float>(value), value, {value, 2.0}};
        Reading fromJson =
            RecordCodec::FromJson<Reading>(nlohmann::json::parse(RecordCodec::Dump(RecordCodec::ToJson(written))));
        Reading fromXml = RecordCodec::FromXml<Reading>(RecordCodec::ToXml(written));
        for (const Reading& read : {fromJson, fromXml}) {
            EXPECT_TRUE(SameValue(read.Single, written.Single));
            EXPECT_TRUE(SameValue(read.Double, value));
            ASSERT_EQ(read.Series.size(), 2u);
            EXPECT_TRUE(SameValue(read.Series[0], value));
        }
    }
    EXPECT_EQ(RecordCodec::Dump(RecordCodec::ToJson(Reading{0, -inf, {nan}})),
              R"({"Double":"-Infinity","Series":["NaN"],"Single":0.0})");
}

}  // namespace
