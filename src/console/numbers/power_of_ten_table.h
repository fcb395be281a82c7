#pragma once
// Written by tools/gen_power_table.py; do not edit. Each entry is the Extended nearest the
// power of ten in its comment (rounded to nearest; no power of ten is a tie).

#include "console/numbers/extended.h"

namespace qv::power_table {

// kGroups[sign][group][j - 1] is 10^(+-j), 10^(+-8j) or 10^(+-64j) for groups 0, 1 and 2;
// sign 0 holds the positive powers, sign 1 the negative ones. Group 2 has five entries.
inline constexpr int kGroupSize[3] = {7, 7, 5};
inline constexpr Extended kGroups[2][3][7] = {
    {
        {
            Extended::FromBits(0x4002, 0xA000000000000000ull),  // 1e1 exact
            Extended::FromBits(0x4005, 0xC800000000000000ull),  // 1e2 exact
            Extended::FromBits(0x4008, 0xFA00000000000000ull),  // 1e3 exact
            Extended::FromBits(0x400C, 0x9C40000000000000ull),  // 1e4 exact
            Extended::FromBits(0x400F, 0xC350000000000000ull),  // 1e5 exact
            Extended::FromBits(0x4012, 0xF424000000000000ull),  // 1e6 exact
            Extended::FromBits(0x4016, 0x9896800000000000ull),  // 1e7 exact
        },
        {
            Extended::FromBits(0x4019, 0xBEBC200000000000ull),  // 1e8 exact
            Extended::FromBits(0x4034, 0x8E1BC9BF04000000ull),  // 1e16 exact
            Extended::FromBits(0x404E, 0xD3C21BCECCEDA100ull),  // 1e24 exact
            Extended::FromBits(0x4069, 0x9DC5ADA82B70B59Eull),  // 1e32 rounded
            Extended::FromBits(0x4083, 0xEB194F8E1AE525FDull),  // 1e40 rounded
            Extended::FromBits(0x409E, 0xAF298D050E4395D7ull),  // 1e48 rounded
            Extended::FromBits(0x40B9, 0x82818F1281ED44A0ull),  // 1e56 rounded
        },
        {
            Extended::FromBits(0x40D3, 0xC2781F49FFCFA6D5ull),  // 1e64 rounded
            Extended::FromBits(0x41A8, 0x93BA47C980E98CE0ull),  // 1e128 rounded
            Extended::FromBits(0x427C, 0xE070F78D3927556Bull),  // 1e192 rounded
            Extended::FromBits(0x4351, 0xAA7EEBFB9DF9DE8Eull),  // 1e256 rounded
            Extended::FromBits(0x4426, 0x81842F29F2CCE376ull),  // 1e320 rounded
        },
    },
    {
        {
            Extended::FromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDull),  // 1e-1 rounded
            Extended::FromBits(0x3FF8, 0xA3D70A3D70A3D70Aull),  // 1e-2 rounded
            Extended::FromBits(0x3FF5, 0x83126E978D4FDF3Bull),  // 1e-3 rounded
            Extended::FromBits(0x3FF1, 0xD1B71758E219652Cull),  // 1e-4 rounded
            Extended::FromBits(0x3FEE, 0xA7C5AC471B478423ull),  // 1e-5 rounded
            Extended::FromBits(0x3FEB, 0x8637BD05AF6C69B6ull),  // 1e-6 rounded
            Extended::FromBits(0x3FE7, 0xD6BF94D5E57A42BCull),  // 1e-7 rounded
        },
        {
            Extended::FromBits(0x3FE4, 0xABCC77118461CEFDull),  // 1e-8 rounded
            Extended::FromBits(0x3FC9, 0xE69594BEC44DE15Bull),  // 1e-16 rounded
            Extended::FromBits(0x3FAF, 0x9ABE14CD44753B53ull),  // 1e-24 rounded
            Extended::FromBits(0x3F94, 0xCFB11EAD453994BAull),  // 1e-32 rounded
            Extended::FromBits(0x3F7A, 0x8B61313BBABCE2C6ull),  // 1e-40 rounded
            Extended::FromBits(0x3F5F, 0xBB127C53B17EC159ull),  // 1e-48 rounded
            Extended::FromBits(0x3F44, 0xFB158592BE068D2Full),  // 1e-56 rounded
        },
        {
            Extended::FromBits(0x3F2A, 0xA87FEA27A539E9A5ull),  // 1e-64 rounded
            Extended::FromBits(0x3E55, 0xDDD0467C64BCE4A1ull),  // 1e-128 rounded
            Extended::FromBits(0x3D81, 0x91FF83775423CC06ull),  // 1e-192 rounded
            Extended::FromBits(0x3CAC, 0xC0314325637A193Aull),  // 1e-256 rounded
            Extended::FromBits(0x3BD7, 0xFD00B897478238D1ull),  // 1e-320 rounded
        },
    },
};

}  // namespace qv::power_table
