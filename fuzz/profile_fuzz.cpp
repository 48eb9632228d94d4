// Settings profiles of any bytes: the editor's two keys read, a value written, and the
// written profile read back with that value and every other key as it was.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "schematic/settings_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using schematic::SettingsProfile;
  SettingsProfile p = SettingsProfile::parse(fuzz::text_of(data, size));
  std::string error = p.get("APPR", "error", "5");
  std::optional<std::string> path = p.get("PSPICE", "PATH");
  p.set("APPR", "error", "2,5");
  SettingsProfile back = SettingsProfile::parse(p.text());
  if (back.get("APPR", "error") != std::optional<std::string>("2,5")) std::abort();
  if (back.get("PSPICE", "PATH") != path) std::abort();

  // The same through the file, as the editor reads it.
  const std::filesystem::path file = fuzz::scratch() / "SYMTRA.INI";
  fuzz::put(file, fuzz::text_of(data, size));
  if (schematic::profile_string(file, "APPR", "error", "5") != error) std::abort();
  return 0;
}
