#pragma once
// Moving the preview between zoom levels, views and frames, and playing the
// animation: the main window's routines around the preview renderer.
#include <QString>
#include <cstdint>

namespace roz {

class Form1;

// Commands of ShowAnim.
enum AnimCmd : int32_t {
  Anim_First = -99,  // frame 0
  Anim_Prev = -1,    // one back, from 0 to the last frame
  Anim_Next = 1,     // one on, from the last frame to 0
  Anim_Last = 99,    // the last frame
  Anim_Redraw = 66,  // the current frame again
  Anim_Play = 55,    // the play loop
};

// Applies the zoom and view options to the preview: nothing while UiReady is
// false or the view now chosen is not present; else the frame range, the
// READY status line and a full redraw, framed by the busy and idle states.
void Set_Zoom(Form1& form);

// Moves CurFrame as the command says and draws it (see AnimCmd); Anim_Play
// runs the play loop: one frame after the other, the first drawn fully, the
// others picture only, yielding to the window once per frame and pausing by
// the speed slider. The loop ends when Playing is cleared (the PLAY button,
// a frame step, any other command) or the window stops being ready. Nothing
// happens while the chosen view is not present.
void ShowAnim(Form1& form, int32_t cmd);

// ShowAnim_Pic of the window: draws the current frame into the preview with
// the renderer (mode 1 full, else the picture only), then places the overlay,
// fills the information list and shows the result.
void ShowAnim_Pic(Form1& form, int32_t mode);

// The preview back at the top-left of its viewport at 256 x 256: mode 1 shows
// the splash picture, any other mode an empty black picture.
void Pic1Reset(Form1& form, int32_t mode);

// The playback buttons: 0 PLAY/Pause, 1 "<", 2 ">", 3 "<<", 4 ">>".
void Command3_Click(Form1& form, int32_t index);

// The frame counter text: the number with at least three digits.
QString Frame_Counter(int32_t number);

}  // namespace roz
