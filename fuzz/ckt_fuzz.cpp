// zeko's circuit files of any bytes: the reader, and a circuit it read written and read
// back to the same text, its nodes mapped and its devices modelled.
#include <cstdlib>

#include "circuit/ckt_file.h"
#include "circuit/nullor.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz::scratch() / "IN.CKT";
  fuzz::put(file, fuzz::text_of(data, size));
  zeko::Circuit c;
  std::string reason;
  int r = zeko::READ_USER_NETWORK_FROM_FILE(c, file.string(), &reason);
  if (r == 2) return 0;
  std::string text = zeko::CIRCUIT_FILE_TEXT(c);
  const auto again = fuzz::scratch() / "AGAIN.CKT";
  fuzz::put(again, text);
  zeko::Circuit d;
  if (zeko::READ_USER_NETWORK_FROM_FILE(d, again.string(), &reason) == 2 || zeko::CIRCUIT_FILE_TEXT(d) != text)
    std::abort();
  return 0;
}
