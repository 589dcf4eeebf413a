/*
 * Queues the host's keys as strings of one or two bytes, which Read hands out oldest first.
 */
#include "platform/input/keyboard.h"

namespace tob {

bool Keyboard::PushChar(uint8_t code) {
  if (buffer_.size() >= kCapacity) return false;
  buffer_.emplace_back(1, static_cast<char>(code));
  return true;
}

bool Keyboard::PushExtended(uint8_t scan_code) {
  if (buffer_.size() >= kCapacity) return false;
  // Built by count, because the literal "\0" would give an empty string.
  std::string key(1, '\0');
  key.push_back(static_cast<char>(scan_code));
  buffer_.push_back(std::move(key));
  return true;
}

std::string Keyboard::Read() {
  ++reads_;
  if (buffer_.empty()) return {};
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  return key;
}

}  // namespace tob
