// Confirmations decided without a question inside a command's own inner arithmetic.
#pragma once

// While one lives, AskConfirmation puts no question and records no answer: it answers `answer`
// at once. A command's own inner arithmetic (elimination) decides for itself, since a question
// belongs before a command starts or to the user's own Expand. Scopes nest.
class DecidedConfirmation {
 public:
  explicit DecidedConfirmation(int answer);
  ~DecidedConfirmation();
  DecidedConfirmation(const DecidedConfirmation&) = delete;
  DecidedConfirmation& operator=(const DecidedConfirmation&) = delete;

  // The answer of the innermost one alive, or -1 when none is.
  static int Current();

 private:
  int previous_;
};
