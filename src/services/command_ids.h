#pragma once
// Every command id of the program in one place: the main frame's menus and toolbar, and the
// 3D view's context menu. Who handles each is said beside it; the main frame's handlers sit
// in one table (CMainFrame::SetCommandHandler), the view's menu commands go back to the view.

namespace corvina::services {

// The main frame's commands: the framework's standard ids, then the program's own. Beside
// each, who fills its entry of the frame's handler table: "frame" (gui/main_frame.cpp) or
// "controller" (the document controller, gui/document_controller.cpp).
enum CommandId : int {
    kIdFileNew = 57600,     // controller
    kIdFileOpen = 57601,    // controller
    kIdFileSave = 57603,    // controller
    kIdFileSaveAs = 57604,  // controller
    kIdFileMru1 = 57616,    // the recent files follow this one (CMainFrame::SetRecentFiles)
    kIdEditUndo = 57643,    // controller: Ctrl+Z, Alt+Backspace, the 3D view's undo
    kIdAppAbout = 57664,    // controller
    kIdAppExit = 57665,     // frame
    kIdViewToolbar = 59392,    // the toolbar's own show/hide action
    kIdViewStatusBar = 59393,  // (no action)
    kIdRenderMenu = 32774,  // controller: the render to a file
    kIdAxisFree = 32777,    // frame
    kIdAxisX = 32778,       // frame
    kIdAxisY = 32779,       // frame
    kIdAxisZ = 32780,       // frame
    kIdShadePoints = 32781,     // frame
    kIdShadeWireframe = 32782,  // frame
    kIdShadeFlat = 32783,       // frame
    kIdShadeGouraud = 32784,    // frame
    kIdRender = 32785,          // frame: checks its button around kIdRenderMenu's handler
    kIdSmooth = 32786,          // controller
    kIdSimpleDisplay = 32787,   // frame
    kIdRenderMask = 32788,      // frame
    kIdHelp = 32789,            // frame
    kIdApplyCollection = 32794,  // controller
    // Beyond the first version's ids.
    kIdJointMode = 32900,  // frame: drags of a body part turn it at its joint (services::kJointMode)
    kIdJointLimits = 32910,  // frame: joint drags and mirrors stop at the joints' ranges (services::kJointLimits)
    kIdSavePose = 32911,   // controller: keeps the character's pose in the user's pose folder
    kIdOpenPose = 32912,   // controller: puts a pose file on the character and offers to keep it
};

// The 3D view's context menu (view3d/context_menu.h, view3d/drag.h), handled by the view's
// core (C3DViewDlg::OnCommand).
// The three edit operations, each with its axis lock.
inline constexpr int kCmdPlaneMove = 32771;
inline constexpr int kCmdZMove = 32772;
inline constexpr int kCmdRotate = 32773;
inline constexpr int kCmdSelectCamera = 32790;
inline constexpr int kCmdCentre = 32791;
inline constexpr int kCmdDelete = 32792;
inline constexpr int kCmdUndo = 32793;
// Joint mode's own entries.
inline constexpr int kCmdResetPose = 32901;
inline constexpr int kCmdResetAllPoses = 32902;
inline constexpr int kCmdMirrorPose = 32903;
// A hand or foot held where it is in the world while the body moves, and let go.
inline constexpr int kCmdPin = 32904;
inline constexpr int kCmdUnpin = 32905;
// Handed on to the frame as kIdSavePose.
inline constexpr int kCmdSavePose = 32906;

}  // namespace corvina::services
