#pragma once
// How the bonus and the wheel show a waiting time: "HH : MM : SS", whole hours, minutes and seconds
// in two digits each ("00 : 01 : 00" for a minute). A time already over shows as "00 : 00 : 00".

#include <string>

namespace qp::economy {

std::string FormatTimeLeft(double seconds);

}  // namespace qp::economy
