#pragma once

#include <string>
#include <vector>

namespace pv {

class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  virtual void setVolume(const std::string& parameter, float decibels) = 0;
};

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual void setMuted(bool muted) = 0;
  virtual bool playing() const = 0;
};

// The localisation system: an ordered list of available locales, one of them selected.
class Locales {
 public:
  virtual ~Locales() = default;
  virtual std::vector<std::string> available() = 0;
  virtual void select(std::size_t index) = 0;
  virtual std::size_t selected() = 0;
};

}  // namespace pv
