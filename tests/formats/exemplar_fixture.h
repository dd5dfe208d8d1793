#pragma once
// Exemplar text lines the exemplar tests share: the day list of default
// options without night pictures and its resource-key line.
#include <QStringList>

namespace roz {

namespace exm_test {

inline const char* const kKeyLine =
    "0x27812824:{Resource Key Type 4}=Uint32:16:{&H0,&H0,&H0,&H0,&H27812820,&H29A5D1EC,&HC5B3A10,"
    "&H5A2B6000,&H1,&H0,&H0,&H0,&H27812820,&H29A5D1EC,&HC5B3A10,&H0}";

// The day list of default options without night pictures: nine lines.
inline const QStringList kDayLines = {
    "0x00000010:{Exemplar Type}=Uint32:0:{&H0000001E}",
    "0x00000020:{Exemplar Name}=String:0:{ANP_m_Day_A}",
    "0x0abfc024:{AppearanceZoomsFlag}=Uint32:0:{&H1C}",
    "0x27812810:{Occupant Size}=Float32:3:{16.0,8.5,12.25}",
    "0xEA123CEF:{kSC4BuildingModelClassProperty}=Uint32:4:{&H0,&HAA123BF9,&H1,&HAA123BF9}",
    "0xA977A86B:{Prop occupant class ID}=Uint32:0:{&H2977AA47}",
    "0x49a1e05a:{Requester Satisfaction}=Uint32:0:{&H49a1e995}",
    "0xE83A081D:{kSC4BuildingModelRotationProperty}=Bool:0:{1}",
    kKeyLine,
};

}  // namespace exm_test

}  // namespace roz
