// The pole-pair computation: the normalised low-pass prototype of each approximation
// (Butterworth, Chebyshev, Bessel, inverse Chebyshev with its zeros; the tuned circuit
// is a one-pole Butterworth), its transformation to high-pass, band-pass or notch,
// and the scaling to hertz.  Tables are (slot, section); only slot 0 is written.
#pragma once

#include <string>

#include "svfilter/design_record.h"

namespace svf {

// Transforms a list of `count` normalised pairs (frequency w(k), Q q(0, k)) in place:
// to high-pass ("Highpass", and first step of "Notch") by w = 1/w, and to band-pass
// about the centre 1 ("Bandpass", "Notch") with the relative bandwidth 1/bpQ, where a
// real pole gives one section and a complex pair two.  A band-pass step that cannot
// be done sets `unrealisable` = 1 and leaves the list and count unchanged.
void TRAN(SectionList& w, SlotTable& q, float& count, const float& bpQ,
          const std::string& responseType, float& unrealisable, const float& pi);

void FETCHFQ(float& invChebF3db, float& chebF3db, float& unrealisable, const float& rippleDb,
             const float& aminDb, const float& pi, SlotTable& designQ, const std::string& parity,
             const float& protoOrder, SectionList& poleFreqNorm, SlotTable& sectionF0,
             SlotTable& sectionQ, float& pairCount, const float& fc,
             const std::string& responseType, const std::string& filterType, const float& order,
             float& designError, SectionList& zeroFreqNorm, SlotTable& sectionFz,
             SlotTable& zeroQ, const float& bpQ);

}  // namespace svf
