#include "hosts/linux_ime/ime_session.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform::ime {

ImeSession::ImeSession(const ImeSystem& system, bool rawKeys, Clock now)
    : ImeSession([system] { return DetectImeName(system); }, [system] { return ConnectImeBridge(system); }, rawKeys,
                 std::move(now)) {}

ImeSession::ImeSession(Probe probe, Connect connect, bool rawKeys, Clock now)
    : probe_(std::move(probe)), connect_(std::move(connect)), now_(std::move(now)) {
  if (rawKeys) bridge_ = connect_();
  if (bridge_) bridge_->SetSilenceBound(silenceBoundMs_);
  RefreshEngineName();
  // A framework that is there but did not answer (still starting, or busy) is tried again as
  // one that restarted: SDL's own clients are kept out for it, so ours is the only way its
  // input method can reach the window.
  follows_ = bridge_ || (rawKeys && !name_.empty());
  if (follows_ && !bridge_) retryAt_ = now_() + retryDelay_;
}

std::string ImeSession::RefreshEngineName() {
  name_ = bridge_ ? bridge_->EngineName() : probe_();
  return name_;
}

ImeSession::Change ImeSession::FocusChanged(bool focused) {
  Change change;
  focused_ = focused;
  if (!focused) return change;
  if (bridge_ && !bridge_->Connected()) {
    Reconnect();
    change.input = true;
  }
  RefreshEngineName();
  return change;
}

ImeSession::Change ImeSession::Follow() {
  Change change;
  if (!follows_) return change;
  const uint64_t now = now_();
  if (bridge_ && bridge_->Connected()) {
    // A framework that stopped answering keeps its context (and with it the engine the user
    // chose there and what it composes): keys type plainly while it is silent, it is pinged
    // once a second, and keys go to it again as soon as it answers.
    if (!bridge_->Answering()) {
      if (!silent_) {
        std::fprintf(stderr, "Input method: the framework does not answer; keys are typed plainly until it does\n");
        silent_ = true;
        retryAt_ = now;
      }
      if (now >= retryAt_) {
        bridge_->Ping();
        retryAt_ = now + kRetryMs;
      }
    } else if (silent_) {
      // It was busy, not frozen: it is given longer before it counts as silent again.
      std::fprintf(stderr, "Input method: the framework answers again\n");
      silent_ = false;
      silenceBoundMs_ = std::min(silenceBoundMs_ * 2, kSilenceBoundMaxMs);
      bridge_->SetSilenceBound(silenceBoundMs_);
    }
    return change;
  }
  silent_ = false;
  const bool wentAway = bridge_ != nullptr;
  if (wentAway) {
    std::fprintf(stderr, "Input method: the framework went away; keys are typed plainly until it is back\n");
    bridge_.reset();
  } else if (now < retryAt_) {
    return change;
  }
  // Asked first, so a framework that stays away costs no failed connection a second.
  const bool tried = !probe_().empty() || wentAway;
  if (tried) {
    Reconnect();
    change.input = true;
  }
  // A framework that is there but keeps failing to answer is asked less and less often: each
  // try may wait for it.
  retryDelay_ = tried && !bridge_ ? std::min(retryDelay_ * 2, kRetryMaxMs) : kRetryMs;
  retryAt_ = now_() + retryDelay_;
  if (bridge_) std::fprintf(stderr, "Input method: connected again\n");
  const std::string before = name_;
  change.engineName = RefreshEngineName() != before;
  return change;
}

void ImeSession::SetCursorRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (bridge_) bridge_->SetCursorRect(x, y, width, height);
}

void ImeSession::Reconnect() {
  bridge_ = connect_();
  if (bridge_) bridge_->SetSilenceBound(silenceBoundMs_);
  // The new context starts unfocused (and unplaced: the host places it).
  if (bridge_ && focused_) bridge_->SetFocus(true);
}

}  // namespace platform::ime
