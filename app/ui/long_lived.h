// The program's long-lived windows and data modules: one instance each,
// created at start-up in a fixed order (see startup.h), reachable through
// these references and destroyed only when the program ends. A reference is
// null before its object is created and after it is destroyed.
#pragma once

namespace quillmar::ui {

class TfrmVantrelMain;
class TfrmLogin;
class TfrmAppWiz;
class TfrmUserDefData;
class TWebAppDataModule;
class TfrmReplace;
class TfrmVantrelLogin;
class TfrmProjOptions;
class TOrvix;
class TGUI;
class TfrmTolleryMain;
class TfrmQueryBuilder;
class TPellmorDM;
class TLayoutDM;
class TfrmBrenvale;
class TfrmCodeParams;

inline TfrmVantrelMain* frmVantrelMain = nullptr;
inline TfrmLogin* frmLogin = nullptr;
inline TfrmAppWiz* frmAppWiz = nullptr;
inline TfrmUserDefData* frmUserDefData = nullptr;
inline TWebAppDataModule* WebAppDataModule = nullptr;
inline TfrmReplace* frmReplace = nullptr;
inline TfrmVantrelLogin* frmVantrelLogin = nullptr;
inline TfrmProjOptions* frmProjOptions = nullptr;
inline TOrvix* Orvix = nullptr;
inline TGUI* GUI = nullptr;
inline TfrmTolleryMain* frmTolleryMain = nullptr;
inline TfrmQueryBuilder* frmQueryBuilder = nullptr;
inline TPellmorDM* PellmorDM = nullptr;
inline TLayoutDM* LayoutDM = nullptr;
inline TfrmBrenvale* frmBrenvale = nullptr;
inline TfrmCodeParams* frmCodeParams = nullptr;

}  // namespace quillmar::ui
