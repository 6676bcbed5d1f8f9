// pitchvale-shotcheck: whether screenshots are there and show something, for the tour's CI check.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "platform/ui/Picture.h"

namespace {

// A picture shows something when no single colour covers nearly all of it and it has more than a
// handful of colours (text alone brings dozens of shades).
constexpr double kMostOfOneColour = 0.97;
constexpr std::size_t kFewestColours = 24;

bool check(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cout << path << ": missing\n";
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const auto picture = pv::decodePicture(bytes.str());
  if (!picture) {
    std::cout << path << ": not a PNG picture\n";
    return false;
  }
  std::unordered_map<std::uint32_t, std::size_t> counts;
  const auto& px = *picture->rgba;
  for (std::size_t i = 0; i + 3 < px.size(); i += 4)
    ++counts[(std::uint32_t{px[i]} << 16) | (std::uint32_t{px[i + 1]} << 8) | px[i + 2]];
  std::size_t largest = 0;
  for (const auto& [colour, count] : counts) largest = std::max(largest, count);
  const double share = static_cast<double>(largest) / static_cast<double>(px.size() / 4);
  const bool blank = share > kMostOfOneColour || counts.size() < kFewestColours;
  std::cout << path << ": " << picture->width << "x" << picture->height << ", " << counts.size()
            << " colours, " << static_cast<int>(share * 100) << "% one colour" << (blank ? ": blank" : "")
            << "\n";
  return !blank;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: pitchvale-shotcheck PICTURE.png...\n";
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok = check(argv[i]) && ok;
  return ok ? 0 : 1;
}
