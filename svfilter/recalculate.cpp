/*
 * Brings a record within the band rules, designs it, and repeats with a replacement record until a
 * design succeeds. The checks that follow may still swap a notch for a lower order, so the record
 * is saved as last good only after them. Every step works on the same DesignRecord, whose flags
 * carry the outcome from one step to the next.
 */
#include "svfilter/recalculate.h"

#include "svfilter/design_driver.h"

namespace svf {

namespace {

bool BandResponse(const DesignRecord& d) {
  return d.responseType == "Bandpass" || d.responseType == "Notch";
}

// The type to go back to when the tuned circuit no longer applies; Butterworth when
// none was saved yet.
std::string TypeBeforeTuned(const DesignRecord& d) {
  return d.savedType.empty() ? "Butterworth" : d.savedType;
}

}  // namespace

void CheckRules(DesignRecord& d, DesignScreen& screen) {
  if (BandResponse(d)) {
    if (d.order == 2 && d.filterType != "Tuned") {
      // tunedForced means the switch was already made, so picking another type at order 2 brings
      // the message and leaves savedType alone. The first switch is silent and saves the type.
      if (d.tunedForced == 1) {
        screen.ShowMessage("ImgMsgTunedOnly");
        d.filterType = "Tuned";
      } else {
        d.savedType = d.filterType;
        d.filterType = "Tuned";
        d.tunedForced = 1;
      }
    }
    // A band of 2000 Hz about 1000 Hz gives bpQ 0.5, where the real prototype pole has no
    // band-pass form.
    if (d.order == 2 && d.bpQ <= 0.5f) {
      screen.ShowMessage("ImgMsgBandwidth");
      RestoreLastGood(d);
      screen.EditForm();
    }
    if (d.order == 2 && d.bpQ > 400) {
      screen.ShowMessage("ImgMsgMaxQ");
      d.bpQ = 1;
      d.fc = 1000;
      d.bandwidth = 1000;
      EdgesFromBand(d);
      screen.EditForm();
    }
  } else if (d.filterType == "Tuned") {
    d.filterType = TypeBeforeTuned(d);
  }
  if (d.filterType == "Tuned" && d.order != 2) d.filterType = TypeBeforeTuned(d);
  // Clearing the flag lets the next forced switch save the type again.
  if (d.filterType != "Tuned") d.tunedForced = 0;
}

void PostChecks(DesignRecord& d, DesignScreen& screen) {
  const int s = d.Slot();
  const int pairs = Index(d.pairCount);
  if (d.stabilityWarn == 1) {
    screen.ShowMessage("ImgMsgUnstable");
    d.stabilityWarn = 0;
    screen.EditForm();
  } else {
    for (int k = 1; k <= pairs; ++k) {
      if (d.sectionF0[s][k] > 100000) {
        screen.ShowMessage("ImgMsgUnstable");
        return;
      }
    }
  }
  if (d.responseType != "Notch") return;
  float product = 1;
  // The product is the gain of the whole cascade, so small errors add up: two sections of 0.97
  // give 0.941 and fail.
  for (int k = 1; k <= pairs; ++k) product *= d.sectionGain[s][k];
  if (product > 1.05f || product < 0.95f) {
    screen.ShowMessage("ImgMsgLowerOrder");
    d.protoOrder = 2;
    d.order = 4;
    d.rippleDb = 2;
    d.fc = 1000;
    d.bandwidth = 1000;
    EdgesFromBand(d);
    // The band handed to the pole pairs must be the one now shown.
    d.bpQ = d.fc / d.bandwidth;
    RunDesign(d, screen);
    screen.EditForm();
  }
}

void Recalculate(DesignRecord& d, DesignScreen& screen) {
  for (;;) {
    CheckRules(d, screen);
    RunDesign(d, screen);
    const char* failure = nullptr;
    if (d.unrealisable == 1) {
      d.unrealisable = 0;
      failure = "ImgMsgTryBandwidth";
    } else if (d.designError == 1) {
      // The flag is cleared before the retry, so the next pass reports only its own failure.
      d.designError = 0;
      failure = "ImgMsgNotRealizable";
    }
    if (!failure) break;
    screen.ShowMessage(failure);
    if (d.restoredFlag != 1)
      RestoreLastGood(d);
    else
      SetDefaults(d);
  }
  PostChecks(d, screen);
  SaveLastGood(d);
  // After a success, the next failure goes back to the last good design before the defaults are
  // tried.
  d.restoredFlag = 0;
  if (d.entryKind == 5) screen.EditForm();
  screen.DrawPanel();
}

}  // namespace svf
