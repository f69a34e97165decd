// The application as forms see it: the main form, whose close ends the
// program, and the message loop a modal form runs. TApplication
// (Application.h) implements it, and Application.cpp defines the two
// functions below, so that forms need nothing of the unit above them.
#pragma once

namespace ui {

class TCustomForm;

class IFormsApplication {
 public:
  virtual TCustomForm* MainForm() const = 0;
  virtual void SetMainForm(TCustomForm* form) = 0;
  // Handles one message, or waits for one.
  virtual void HandleMessage() = 0;
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;

 protected:
  ~IFormsApplication() = default;
};

// The one application object (Application()), made at the first call.
IFormsApplication& FormsApplication();

// The application object while it exists; null before the first call of
// Application() and after its end (a form may outlive it).
IFormsApplication* ExistingApplication();

}  // namespace ui
