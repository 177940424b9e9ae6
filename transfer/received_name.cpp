#include "transfer/received_name.h"

#include <cstring>

bool confineReceivedName(const char* received, size_t length, char* name, size_t size) {
  if (size == 0) return false;
  name[0] = 0;
  size_t end = 0;
  while (end < length && received[end] != 0) ++end;
  size_t start = 0;
  for (size_t i = 0; i < end; ++i)
    if (received[i] == '/' || received[i] == '\\' || received[i] == ':') start = i + 1;
  while (start < end && received[start] == ' ') ++start;
  // Cut to the room first, so the tests below see the name as it will be used.
  if (end - start > size - 1) end = start + (size - 1);
  while (end > start && received[end - 1] == ' ') --end;
  size_t n = end - start;
  if (n == 0 || (n == 1 && received[start] == '.') ||
      (n == 2 && received[start] == '.' && received[start + 1] == '.'))
    return false;
  std::memcpy(name, received + start, n);
  name[n] = 0;
  return true;
}
