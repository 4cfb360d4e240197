#pragma once
// Makes our controls' classes known to the stored-description reader.

namespace swivex {

// Registers TForm, TPanel, TCheckBox, TButton, TLabel, TBevel, TShape, TPaintBox, TImage,
// TTimer and TOpenPictureDialog. Safe to call more than once.
void RegisterWidgetClasses();

} // namespace swivex
