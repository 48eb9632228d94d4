// A design record set up for one design, as the form would leave it.
#pragma once

#include <string>

#include "svfilter/design_driver.h"
#include "svfilter/design_record.h"

namespace svftest {

inline svf::DesignRecord Design(const std::string& response, const std::string& type, float order,
                                float fc, float bandwidth = 1000, float resistorMode = 1) {
  svf::DesignRecord d;
  svf::SetDefaults(d);
  d.responseType = response;
  d.filterType = type;
  d.order = order;
  d.fc = fc;
  d.bandwidth = bandwidth;
  d.bpQ = fc / bandwidth;
  d.resistorMode = resistorMode;
  return d;
}

}  // namespace svftest
