// Default ranges of the telemetry sensors the firmware knows by device id.

#include "gui/Formatting.h"

namespace {

// Both ends belong to the range; a type with a single id has low equal to high.
struct IdRange
{
    uint16_t low;
    uint16_t high;
};

struct SensorParam
{
    int32_t min;
    int32_t max;
    int32_t decimals;
};

// Where a type's parameters start in knownSensorParams and how many it has;
// types with the same parameters share them.
struct SensorParamSpan
{
    // One byte is enough while the table has at most 256 rows; a larger constant in the braces
    // below would not compile.
    uint8_t first;
    uint8_t count;
};

// The position in this table is the type number, which also indexes knownSensorSpans, so entries
// must not be reordered in one table alone. The ranges do not overlap but are not sorted either:
// types 17 and 18 have lower ids than type 0.
constexpr IdRange knownSensorRanges[KnownSensorTypeCount] = {
    {42308, 42665}, {43009, 43012}, {43041, 43044}, {43057, 43060}, {43061, 43064}, {43089, 43092},
    {43093, 43096}, {43105, 43108}, {43109, 43112}, {43121, 43124}, {43137, 43140}, {43141, 43144},
    {43169, 43172}, {43185, 43188}, {43201, 43204}, {43217, 43220}, {43281, 43304}, {41729, 41729},
    {41728, 41728}, {43313, 43348}, {42020, 42020}, {43649, 43651},
};

// The rows of all types follow each other without gaps, and a parameter number is the position
// within its type's block. Inserting a row shifts every later block, so the `first` values after
// it in knownSensorSpans must grow as well.
constexpr SensorParam knownSensorParams[] = {
    // type 0
    {32, 84, 1},
    {0, 9, 0},
    {0, 9, 0},
    // type 1
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 1, 0},
    {0, 15, 0},
    {-200, 8000, 0},
    {0, 2000, 0},
    {0, 150, 0},
    {-200, 8000, 0},
    {0, 360, 0},
    {0, 360, 0},
    {0, 2500, 3},
    {0, 5000, 0},
    {0, 0, 0},
    // type 2
    {-999, 999, 1},
    {0, 80000, 1},
    {-1000, 20000, 1},
    {94000, 109000, 2},
    {-400, 1500, 1},
    // types 3 and 4
    {0, 65000, 0},
    {0, 65000, 0},
    // types 5 to 9
    {0, 600, 1},
    {0, 2000, 1},
    {0, 8000, 0},
    {0, 0, 0},
    // types 10 and 11
    {-550, 3000, 1},
    {-550, 3000, 1},
    // type 12
    {0, 1000, 1},
    {-200, 1250, 1},
    // type 13
    {0, 4400, 3},
    {0, 4400, 3},
    {0, 4400, 3},
    {0, 4400, 3},
    {0, 4400, 3},
    {0, 4400, 3},
    {0, 4400, 3},
    {1, 6, 0},
    {0, 26400, 3},
    // type 14
    {0, 99, 1},
    {0, 200, 1},
    {0, 200, 1},
    // type 15
    {0, 99, 1},
    {0, 99, 1},
    {40, 60, 1},
    {-20, 125, 0},
    // type 16
    {0, 750, 1},
    {0, 512, 0},
    {0, 99, 1},
    {0, 250, 1},
    {0, 40000, 0},
    {0, 299999, 0},
    {-25, 175, 0},
    {0, 0, 0},
    {-100, 100, 0},
    // type 17
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 10000, 1},
    {-5000, 40000, 1},
    {-5000, 40000, 1},
    {-1000, 1000, 1},
    {0, 3599, 1},
    {0, 3599, 1},
    {0, 3599, 1},
    {0, 5000, 0},
    {0, 10000, 2},
    {0, 12, 0},
    {350, 1000, 2},
    {30000, 110000, 2},
    {0, 99, 0},
    // type 18
    {0, 8000, 2},
    {-10000, 50000, 2},
    {-30000, 30000, 0},
    {0, 1000, 2},
    {-5000, 40000, 1},
    {-1000, 1000, 1},
    {0, 300000, 0},
    {-10000, 10000, 0},
    {-8000, 40000, 0},
    {30000, 110000, 2},
    {500, 2500, 0},
    {500, 2500, 0},
    {0, 5000, 3},
    {0, 6, 0},
    {-1000, 30000, 1},
    {-1000, 30000, 1},
    {-1000, 30000, 1},
    {-200, 600, 1},
    // type 19
    {0, 750, 1},
    {0, 512, 0},
    {0, 40000, 0},
    {0, 299999, 0},
    {-25, 175, 0},
    {0, 0, 0},
    {-100, 100, 0},
    // type 20
    {-1000, 20000, 1},
    {-9999, 9999, 2},
    {-9999, 9999, 2},
    {0, 750, 1},
    {-500, 4000, 1},
    {0, 800, 2},
    {-550, 3000, 1},
    {0, 400, 0},
    {0, 0, 0},
    {0, 0, 0},
    {-200, 8000, 0},
    {0, 360, 0},
    {0, 400, 0},
    {0, 2000, 0},
    {0, 360, 0},
    // type 21
    {-9999, 9999, 2},
    {0, 80000, 1},
    {-1000, 20000, 1},
    {94000, 109000, 2},
    {-400, 1500, 1},
    {1000, 2000, 3},
    {-1000, 20000, 1},
    {-9999, 9999, 2},
    {0, 1, 0},
    {0, 1, 0},
    {0, 10, 0},
};
// Catches a row added or lost by accident, but not two rows that were swapped.
static_assert(sizeof(knownSensorParams) / sizeof(knownSensorParams[0]) == 125);

// Each new block starts where the previous one ends: type 1 has {3, 14}, so type 2 starts at 17.
// Types 3 and 4 share one block, as do 5 to 9 and 10 and 11, so changing a shared row changes all
// of its types.
constexpr SensorParamSpan knownSensorSpans[KnownSensorTypeCount] = {
    {0, 3},  {3, 14},  {17, 5},  {22, 2}, {22, 2},  {24, 4},   {24, 4}, {24, 4},
    {24, 4}, {24, 4},  {28, 2},  {28, 2}, {30, 2},  {32, 9},   {41, 3}, {44, 4},
    {48, 9}, {57, 17}, {74, 18}, {92, 7}, {99, 15}, {114, 11},
};

// The last block must end exactly at the end of the table, here 114 + 11 = 125. The blocks in
// between are not checked.
static_assert(knownSensorSpans[KnownSensorTypeCount - 1].first +
                  knownSensorSpans[KnownSensorTypeCount - 1].count ==
              sizeof(knownSensorParams) / sizeof(knownSensorParams[0]));

// The single place where the tables are indexed for a parameter. The type is tested before its
// span is read, so a type of -1 gives null. Parameter 1 of type 12 is row 30 + 1 = 31, {-200,
// 1250, 1}.
const SensorParam* sensorParam(int type, uint8_t p)
{
    if (type < 0 || type >= KnownSensorTypeCount || p >= knownSensorSpans[type].count) {
        return nullptr;
    }
    return &knownSensorParams[knownSensorSpans[type].first + p];
}

} // namespace

// A linear search, since the ranges are not in order: 43058 fails the first three and matches type
// 3. The -1 for an unknown id can be passed on to the functions below, which then return their
// defaults.
int knownSensorType(uint16_t deviceId)
{
    for (int type = 0; type < KnownSensorTypeCount; ++type) {
        if (knownSensorRanges[type].low <= deviceId && deviceId <= knownSensorRanges[type].high) {
            return type;
        }
    }
    return -1;
}

int knownSensorParamCount(int type)
{
    // An unknown type has 0 parameters, so a loop over them does not run.
    return type < 0 || type >= KnownSensorTypeCount ? 0 : knownSensorSpans[type].count;
}

int32_t knownSensorMin(int type, uint8_t p)
{
    const SensorParam* param = sensorParam(type, p);
    // A missing parameter gives -1 here, a minimum that no row of the table has.
    return param ? param->min : -1;
}

int32_t knownSensorMax(int type, uint8_t p)
{
    const SensorParam* param = sensorParam(type, p);
    // The 0 for a missing parameter also occurs in real rows such as {0, 0, 0}, so it does not
    // show that the parameter is missing; compare p with knownSensorParamCount() for that.
    return param ? param->max : 0;
}

int32_t knownSensorDecimals(int type, uint8_t p)
{
    const SensorParam* param = sensorParam(type, p);
    return param ? param->decimals : 0;
}
