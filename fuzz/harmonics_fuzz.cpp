// spectro's harmonic and waveform files of any bytes (split at "%%%" lines): the
// harmonic reader, its list written and read back to as many records, the statistics;
// the waveform reader and the FFT of what it read.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "harmonics/harmonics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> files = fuzz::pieces(fuzz::text_of(data, size));
  files.resize(2);
  harmonics::HrmRead h = harmonics::read_hrm(files[0], 2048);
  harmonics::disp_stats(h.records);
  harmonics::HrmWrite w = harmonics::write_hrm(h.records);
  // Every line is written whole, wide ones too, and reads back.
  if (harmonics::read_hrm(w.text, 2048).records.size() != h.records.size()) std::abort();
  harmonics::WaveRead wave = harmonics::read_wave(files[1], 2048);
  if (!wave.samples.empty()) {
    int n, log2n;
    harmonics::transform_size(int(wave.samples.size()), n, log2n);
    std::vector<conlib::cmplx> spectrum;
    harmonics::fft_wave(wave.samples, n, log2n, spectrum);
    harmonics::make_list(spectrum, n / 2 + 1, true);
  }
  return 0;
}
