#pragma once
// The demonstration window: three stacked pictures, the option column, the auto-rotate
// timer, file loading, the rotation dial and turning by dragging.

#include <string>
#include <string_view>
#include <vector>

#include "core/drag_angle.h"
#include "platform/components/control_types.h"
#include "platform/widgets/form.h"

namespace swivex {

class TBevel;
class TButton;
class TCheckBox;
class TControl;
class TImage;
class TLabel;
class TOpenPictureDialog;
class TPaintBox;
class TPanel;
class TShape;
class TSwivex;
class TTimer;

// Makes every class of the window's description known to the reader.
void RegisterDemoClasses();

class TForm1 : public TForm {
public:
    // Reads the window's stored description (the one built into the program when
    // description is empty) and runs FormCreate.
    explicit TForm1(TComponent* owner, std::string_view description = {});
    ~TForm1() override;

    // The window's components, as the stored description names them.
    TTimer* Timer1 = nullptr;
    TPanel* Panel1 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TCheckBox* CheckBox2 = nullptr;
    TCheckBox* CheckBox3 = nullptr;
    TCheckBox* CheckBox4 = nullptr;
    TCheckBox* CheckBox5 = nullptr;
    TCheckBox* CheckBox6 = nullptr;
    TBevel* Bevel1 = nullptr;
    TButton* Button1 = nullptr;
    TPanel* Panel2 = nullptr;
    TOpenPictureDialog* OpenPictureDialog1 = nullptr;
    TBevel* Bevel2 = nullptr;
    TSwivex* Swivex1 = nullptr;
    TPanel* Panel3 = nullptr;
    TShape* Shape1 = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TBevel* Bevel3 = nullptr;
    TButton* Button2 = nullptr;
    TSwivex* Swivex2 = nullptr;
    TCheckBox* CheckBox7 = nullptr;
    TImage* Image1 = nullptr;
    TButton* Button3 = nullptr;
    TCheckBox* CheckBox8 = nullptr;
    TCheckBox* CheckBox9 = nullptr;
    TLabel* Label2 = nullptr;
    TCheckBox* CheckBox10 = nullptr;

    // Handlers, bound by name from the stored description.
    void FormCreate(TObject* sender);
    void CheckBox1Click(TObject* sender);
    void CheckBox2Click(TObject* sender);
    void CheckBox3Click(TObject* sender);
    void CheckBox4Click(TObject* sender);
    void CheckBox5Click(TObject* sender);
    void CheckBox6Click(TObject* sender);
    void CheckBox7Click(TObject* sender);
    void CheckBox8Click(TObject* sender);
    void CheckBox9Click(TObject* sender);
    // Smooth turning for both pictures and smooth stretching for the background.
    void CheckBox10Click(TObject* sender);
    void Button1Click(TObject* sender);
    void Button2Click(TObject* sender);
    void Button3Click(TObject* sender);
    void Timer1Timer(TObject* sender);
    void Swivex1MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void Swivex1MouseMove(TObject* sender, TShiftState shift, int32_t x, int32_t y);
    void Swivex1MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void Swivex2MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void Swivex2MouseMove(TObject* sender, TShiftState shift, int32_t x, int32_t y);
    void Swivex2MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void Swivex1Rotation(TObject* sender);
    void Swivex2Rotation(TObject* sender);
    void PaintBox1Paint(TObject* sender);

    // Opening a file as the buttons do once their dialog has returned it: into the first
    // picture (then its angle back to 0), into the second (its angle kept) or as the
    // background. An error leaves the picture and angle as they were and names the file on
    // its message's second line; a success makes the file's folder the dialog's starting
    // folder.
    void OpenFirstPicture(const std::string& fileName);
    void OpenSecondPicture(const std::string& fileName);
    void OpenBackground(const std::string& fileName);
    // Files named on the command line: the first into the first picture, the second into
    // the second, the third as the background. Each error shows its message box, and the
    // files after it are still opened.
    void OpenFiles(const std::vector<std::string>& fileNames);

    // The drag in progress: the control it began on (not owned), or null.
    TControl* DragSource() const { return dragSource_; }

protected:
    // Binds the fields to the components just read, before any of them finishes loading
    // (the pictures' first OnRotation already writes the read-out).
    void Loaded() override;

private:
    void RegisterHandlers();
    void BindFields();
    // The shared body of both handler sets; picture is the set's picture.
    void DragMouseDown(TSwivex* picture, TObject* sender, TMouseButton button, TShiftState shift, int32_t x,
                       int32_t y);
    void DragMouseMove(TSwivex* picture, TObject* sender, int32_t x, int32_t y);
    void ShowAngle(long double angleDegrees);
    // The angle the dial's needle shows: the enabled picture's.
    long double NeedleAngle() const;
    // Names and values for assistive technology, and the picture area's keys.
    void DescribeForReaders();
    // Files dropped on the picture area go into the enabled picture, those dropped on the
    // left column into the first picture.
    void AcceptDroppedFiles();
    void RememberFolderOf(const std::string& fileName);

    TControl* dragSource_ = nullptr;
    DragTurn drag_;
};

} // namespace swivex
