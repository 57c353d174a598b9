#include "frmBrowser.h"

#include "Address.h"
#include "ApiDeclarations.h"
#include "Failure.h"
#include "Int32.h"
#include "MessageBox.h"
#include "Mnemonic.h"
#include "PageCopy.h"
#include "Program.h"
#include "SiteLog.h"
#include "TextDecode.h"
#include "Twips.h"
#include "WindowIcons.h"
#include "frmSource.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>
#include <pango/pangocairo.h>

namespace zendrel {
namespace {

constexpr int clientWidthTwips = 8145;
constexpr int clientHeightTwips = 6285;

// Gives a control and everything inside it a style of the window's own.
void addStyle(Gtk::Widget& control, const Glib::RefPtr<Gtk::CssProvider>& style) {
    control.get_style_context()->add_provider(style, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    if (auto* container = dynamic_cast<Gtk::Container*>(&control))
        for (Gtk::Widget* child : container->get_children())
            addStyle(*child, style);
}

// The design places controls tightly (a 300-twip button is 20 pixels high), so they shed
// the theme's padding and minimum heights.
void makeCompact(Gtk::Widget& control) {
    static const auto css = [] {
        auto provider = Gtk::CssProvider::create();
        provider->load_from_data("button, entry, combobox button { min-height: 0; padding-top: 0;"
                                 " padding-bottom: 0; }"
                                 "button { padding-left: 4px; padding-right: 4px; }");
        return provider;
    }();
    addStyle(control, css);
}

// A caption's text and the box that the design gives its control.
struct Captioned {
    Gtk::Widget& control;
    Gtk::Label& caption;
    const Placement& box;
};

// Whether each caption, in the given font, fits its control's design box together with the
// frame that the control draws around it.
bool captionsFit(const std::vector<Captioned>& captioned, const Pango::FontDescription& font) {
    for (const Captioned& c : captioned) {
        const auto style = c.control.get_style_context();
        const Gtk::Border padding = style->get_padding(Gtk::STATE_FLAG_NORMAL);
        const Gtk::Border border = style->get_border(Gtk::STATE_FLAG_NORMAL);
        const auto text = c.caption.create_pango_layout(c.caption.get_text());
        text->set_font_description(font);
        int width = 0, height = 0;
        text->get_pixel_size(width, height);
        width += padding.get_left() + padding.get_right() + border.get_left() + border.get_right();
        height += padding.get_top() + padding.get_bottom() + border.get_top() + border.get_bottom();
        if (width > toPixels(c.box.width) || height > toPixels(c.box.height)) return false;
    }
    return true;
}

// A font size in quarter pixels as CSS writes it, whatever the user's locale.
std::string cssPixels(int quarters) {
    return std::to_string(quarters / 4) + "." + std::to_string(quarters % 4 * 25) + "px";
}

void setCaption(Gtk::MenuItem& item, const char* caption) {
    item.set_label(mnemonic(caption));
    item.set_use_underline(true);
}

void setCaption(Gtk::Button& button, const char* caption) {
    button.set_label(mnemonic(caption));
    button.set_use_underline(true);
}

} // namespace

frmBrowser::frmBrowser(Program& program)
    : program_(program), startPage_(program.folder() + "/default.htm"),
      client_(toPixels(clientWidthTwips), toPixels(clientHeightTwips)) {
    set_title(programTitle);
    set_icon(browserIcon());
    add_accel_group(accelerators_);

    // Controls at their design places; the first layout moves them.
    Label1.set_text_with_mnemonic(mnemonic("A&ddress:"));
    Label1.set_mnemonic_widget(*cmbAd.get_entry());
    Label1.set_xalign(0);
    Label1Box.set_visible_window(false);
    Label1Box.add(Label1);
    lblStat.set_xalign(0);
    lblStat.set_ellipsize(Pango::ELLIPSIZE_END);
    setCaption(cmdBack, "&Back");
    setCaption(cmdFoward, "Fo&ward");
    setCaption(cmdStop, "&Stop");
    setCaption(cmdRefresh, "&Refresh");
    for (Gtk::Widget* control :
         std::initializer_list<Gtk::Widget*>{&cmbAd, &Label1Box, &wb.widget(), &lblStat, &cmdBack,
                                             &cmdFoward, &cmdStop, &cmdRefresh}) {
        control->set_can_default(false);
        makeCompact(*control);
        client_.put(*control, 0, 0);
    }
    client_.set_focus_chain({&cmbAd, &wb.widget(), &cmdBack, &cmdFoward, &cmdStop, &cmdRefresh});
    fitCaptions();
    placeControls();
    buildMenus();

    box_.pack_start(menuBar_, Gtk::PACK_SHRINK);
    box_.pack_start(client_, Gtk::PACK_EXPAND_WIDGET);
    add(box_);
    box_.show_all();
    int menuMinimum = 0, menuNatural = 0;
    menuBar_.get_preferred_height(menuMinimum, menuNatural);
    set_default_size(toPixels(clientWidthTwips), toPixels(clientHeightTwips) + menuNatural);

    // Connections, per control in tab order, then the menus.
    cmbAd.get_entry()->signal_key_press_event().connect(
        [this](GdkEventKey* key) {
            if (stepThroughList(key->keyval)) return true;
            const bool enter = key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter;
            return cmbAd_KeyPress(enter ? 13
                                        : static_cast<int>(gdk_keyval_to_unicode(key->keyval)));
        },
        false);
    cmbAd.signal_changed().connect([this] {
        if (cmbAd.get_active_row_number() >= 0) chooseListEntry(cmbAd.get_active_row_number());
    });
    cmbAd.property_popup_shown().signal_changed().connect([this] { listChoiceRaised_ = false; });
    watchListActivation();
    Label1Box.signal_button_press_event().connect([this](GdkEventButton*) {
        Label1_Click();
        return true;
    });
    wb.ProgressChange = [this](std::int32_t p, std::int32_t max) { wb_ProgressChange(p, max); };
    wb.StatusTextChange = [this](const std::string& text) { wb_StatusTextChange(text); };
    wb.HoverTextChange = [this](const std::string& text) { wb_HoverTextChange(text); };
    wb.BeforeNavigate2 = [this](const std::string& url, bool& cancel) {
        wb_BeforeNavigate2(url, cancel);
    };
    cmdBack.signal_clicked().connect([this] { cmdBack_Click(); });
    cmdFoward.signal_clicked().connect([this] { cmdFoward_Click(); });
    cmdStop.signal_clicked().connect([this] { cmdStop_Click(); });
    cmdRefresh.signal_clicked().connect([this] { cmdRefresh_Click(); });
    mnuFileNewWindow.signal_activate().connect([this] { mnuFileNewWindow_Click(); });
    mnuFileGo.signal_activate().connect([this] { mnuFileGo_Click(); });
    mnuFileStop.signal_activate().connect([this] { mnuFileStop_Click(); });
    mnuFileForward.signal_activate().connect([this] { mnuFileForward_Click(); });
    mnuFileBack.signal_activate().connect([this] { mnuFileBack_Click(); });
    mnuFileOffline.signal_click().connect([this] { mnuFileOffline_Click(); });
    mnuFileExit.signal_activate().connect([this] { mnuFileExit_Click(); });
    mnuViewToolbar.signal_click().connect([this] { mnuViewToolbar_Click(); });
    mnuViewSource.signal_activate().connect([this] { mnuViewSource_Click(); });
    mnuToolsPicture.signal_click().connect([this] { mnuToolsPicture_Click(); });
    mnuToolLog.signal_click().connect([this] { mnuToolLog_Click(); });
    mnuToolsViewLog.signal_activate().connect([this] { mnuToolsViewLog_Click(); });
    mnuQuickMail.signal_activate().connect([this] { mnuQuickMail_Click(); });
    mnuQuickGames.signal_activate().connect([this] { mnuQuickGames_Click(); });
    mnuQuickCollege.signal_activate().connect([this] { mnuQuickCollege_Click(); });
    // The window's Resize: its first allocation when shown, and every change of its size. The
    // layout runs just after the allocation, since sizes set during one would be dropped.
    signal_size_allocate().connect(
        [this](Gtk::Allocation& allocation) {
            if (allocation.get_width() == laidOutWidth_ &&
                allocation.get_height() == laidOutHeight_)
                return;
            laidOutWidth_ = allocation.get_width();
            laidOutHeight_ = allocation.get_height();
            if (!pendingResize_.connected())
                pendingResize_ = Glib::signal_idle().connect(
                    [this] {
                        Form_Resize();
                        return false;
                    },
                    Glib::PRIORITY_HIGH_IDLE);
        },
        true);

    cmbAd.grab_focus();
}

frmBrowser::~frmBrowser() {
    pendingResize_.disconnect();
    if (listMenu_) g_signal_handler_disconnect(listMenu_, listActivation_);
    // The engine's events must not reach a window that is going away.
    wb.BeforeNavigate2 = nullptr;
    wb.ProgressChange = nullptr;
    wb.StatusTextChange = nullptr;
    wb.HoverTextChange = nullptr;
}

void frmBrowser::buildMenus() {
    struct Entry {
        Gtk::MenuItem& item;
        const char* caption; // nullptr for a separator
        Gtk::Menu& menu;
        guint key; // Ctrl+key, or 0
    };
    const Entry entries[] = {
        {mnuFileNewWindow, "&New Window", fileMenu_, GDK_KEY_n},
        {mnuFileDash3, nullptr, fileMenu_, 0},
        {mnuFileGo, "&Go", fileMenu_, 0},
        {mnuFileStop, "&Stop", fileMenu_, 0},
        {mnuFileForward, "&Forward", fileMenu_, 0},
        {mnuFileBack, "&Back", fileMenu_, 0},
        {mnuFileDash2, nullptr, fileMenu_, 0},
        {mnuFileOffline, "&Work Offline", fileMenu_, 0},
        {mnuFileDash1, nullptr, fileMenu_, 0},
        {mnuFileExit, "E&xit", fileMenu_, 0},
        {mnuViewToolbar, "&Toolbar", viewMenu_, 0},
        {mnuViewDash1, nullptr, viewMenu_, 0},
        {mnuViewSource, "&Source", viewMenu_, 0},
        {mnuQuick, "&QuickLaunch", toolMenu_, 0},
        {mnuQuickMail, "&Mail", quickMenu_, GDK_KEY_m},
        {mnuQuickGames, "&Games", quickMenu_, GDK_KEY_g},
        {mnuQuickCollege, "&College", quickMenu_, GDK_KEY_c},
        {mnuToolDash1, nullptr, toolMenu_, 0},
        {mnuToolsLogs, "&Logs", toolMenu_, 0},
        {mnuToolLog, "&Log Websites", logsMenu_, 0},
        {mnuToolsViewLog, "&View Log...", logsMenu_, 0},
        {mnuToolsDash2, nullptr, toolMenu_, 0},
        {mnuToolsBrowsing, "&Browsing", toolMenu_, 0},
        {mnuToolsPicture, "Don't Show Pictures", browsingMenu_, 0},
    };
    for (const Entry& entry : entries) {
        if (entry.caption) setCaption(entry.item, entry.caption);
        if (entry.key)
            entry.item.add_accelerator("activate", accelerators_, entry.key, Gdk::CONTROL_MASK,
                                       Gtk::ACCEL_VISIBLE);
        entry.menu.append(entry.item);
    }
    const std::pair<Gtk::MenuItem*, Gtk::Menu*> submenus[] = {
        {&mnuFile, &fileMenu_},   {&mnuView, &viewMenu_},      {&mnuTool, &toolMenu_},
        {&mnuQuick, &quickMenu_}, {&mnuToolsLogs, &logsMenu_}, {&mnuToolsBrowsing, &browsingMenu_}};
    for (auto [item, menu] : submenus)
        item->set_submenu(*menu);
    setCaption(mnuFile, "&File");
    setCaption(mnuView, "&View");
    setCaption(mnuTool, "&Tools");
    menuBar_.append(mnuFile);
    menuBar_.append(mnuView);
    menuBar_.append(mnuTool);
    mnuViewToolbar.setChecked(true);
}

// The design's captions fit their boxes in the design's own small font; the theme's font is
// usually larger, and "Address:" would run into the address box. The window's controls take
// the theme's font at the largest size, in quarter pixels, at which every caption fits.
void frmBrowser::fitCaptions() {
    const BrowserLayout design = BrowserLayout::design();
    std::vector<Captioned> captioned{{Label1Box, Label1, design.Label1}};
    for (auto [button, box] :
         {std::pair{&cmdBack, &design.cmdBack}, std::pair{&cmdFoward, &design.cmdFoward},
          std::pair{&cmdStop, &design.cmdStop}, std::pair{&cmdRefresh, &design.cmdRefresh}})
        if (auto* caption = dynamic_cast<Gtk::Label*>(button->get_child()))
            captioned.push_back({*button, *caption, *box});

    Pango::FontDescription font = Label1.get_style_context()->get_font(Gtk::STATE_FLAG_NORMAL);
    const double themeSize = font.get_size() / double(PANGO_SCALE);
    const double resolution =
        pango_cairo_context_get_resolution(Label1.get_pango_context()->gobj());
    const double themePixels = font.get_size_is_absolute()
                                   ? themeSize
                                   : themeSize * (resolution > 0 ? resolution : 96.0) / 72.0;
    constexpr int smallest = 6 * 4;
    int quarters = static_cast<int>(std::floor(themePixels * 4));
    for (; quarters > smallest; --quarters) {
        font.set_absolute_size(quarters / 4.0 * PANGO_SCALE);
        if (captionsFit(captioned, font)) break;
    }
    captionFont_->load_from_data("* { font-size: " + cssPixels(quarters) + "; }");
    for (Gtk::Widget* control : std::initializer_list<Gtk::Widget*>{
             &cmbAd, &Label1Box, &lblStat, &cmdBack, &cmdFoward, &cmdStop, &cmdRefresh})
        addStyle(*control, captionFont_);
}

void frmBrowser::placeControls() {
    const std::pair<Gtk::Widget*, const Placement*> controls[] = {
        {&cmbAd, &layout_.cmbAd},     {&Label1Box, &layout_.Label1},
        {&wb.widget(), &layout_.wb},  {&lblStat, &layout_.lblStat},
        {&cmdBack, &layout_.cmdBack}, {&cmdFoward, &layout_.cmdFoward},
        {&cmdStop, &layout_.cmdStop}, {&cmdRefresh, &layout_.cmdRefresh}};
    for (auto [widget, place] : controls) {
        client_.move(*widget, toPixels(place->left), toPixels(place->top));
        widget->set_size_request(toPixels(place->width), toPixels(place->height));
        // GTK measures a hidden control again only when told: otherwise a hidden button would
        // come back at the size it had when it was hidden.
        if (!widget->get_visible()) widget->queue_resize();
    }
}

void frmBrowser::Form_Load() {
    attempt([&] { QuickLaunch(); });
    attempt([&] { lblStat.set_text(std::string(idleCaption(false))); });
    attempt([&] { state.blnShowPictures = true; });
    attempt([&] { wb.Navigate(startPage_); });
    attempt([&] { cmbAd.get_entry()->set_text(startPage_); });
    attempt([&] { state.blnOnline = true; });
}

void frmBrowser::QuickLaunch() {
    state.strMailSite = ZENDREL_MAIL_SITE;
    state.strGamesSite = ZENDREL_GAMES_SITE;
    state.strCollegeSite = ZENDREL_COLLEGE_SITE;
}

// Lays out for the window's outer size: the toplevel with its menu bar and, where the window
// manager reports one, its frame.
void frmBrowser::Form_Resize() {
    int width = get_allocated_width();
    int height = get_allocated_height();
    if (const auto gdkWindow = get_window()) {
        Gdk::Rectangle frame;
        gdkWindow->get_frame_extents(frame);
        width += std::max(0, frame.get_width() - gdkWindow->get_width());
        height += std::max(0, frame.get_height() - gdkWindow->get_height());
    }
    layOut(toTwips(width), toTwips(height), layout_, state.intBarTop);
    placeControls();
}

void frmBrowser::mnuFileNewWindow_Click() {
    attempt([&] { state.frmNewWindow = &program_.openBrowserWindow(); });
}

void frmBrowser::mnuFileExit_Click() {
    close();
}

bool frmBrowser::cmbAd_KeyPress(int KeyAscii) {
    const Glib::ustring text = cmbAd.get_entry()->get_text();
    if (text.empty()) return false;
    if (KeyAscii != 13) return false;
    attempt([&] { cmbAd.append(text); });
    attempt([&] { wb.Navigate(text); });
    attempt([&] { wb.widget().grab_focus(); });
    return true;
}

void frmBrowser::cmbAd_Click() {
    try {
        const std::string text = cmbAd.get_entry()->get_text();
        wb.Navigate(text);
        wb.widget().grab_focus();
    } catch (const Failure& failure) {
        msgBox(*this, failure.description() + std::to_string(failure.number()));
    }
}

void frmBrowser::chooseListEntry(int row) {
    listPosition_ = row;
    listChoiceRaised_ = true;
    cmbAd_Click();
}

// The box tells of a choice only when it changes the chosen entry; its drop-down list tells of
// every choice, that of the entry chosen already included.
void frmBrowser::watchListActivation() {
    GList* menus = gtk_menu_get_for_attach_widget(GTK_WIDGET(cmbAd.gobj()));
    for (GList* menu = menus; menu && !listMenu_; menu = menu->next) {
        if (!g_signal_lookup("menu-activate", G_OBJECT_TYPE(menu->data))) continue;
        listMenu_ = G_OBJECT(menu->data);
        listActivation_ =
            g_signal_connect(listMenu_, "menu-activate", G_CALLBACK(onListActivated), this);
    }
}

// Runs after the box's own handler: a choice that changed the entry has raised Click already.
void frmBrowser::onListActivated(GObject*, const char* path, gpointer self) {
    auto* window = static_cast<frmBrowser*>(self);
    if (!window->listChoiceRaised_) window->chooseListEntry(std::atoi(path));
}

// The arrow keys in the address box move through its list as a combo box's list does, each
// entry passed on the way being chosen (and so opened). They go on from the entry chosen
// last, also after the page's announcement has rewritten the box's text.
bool frmBrowser::stepThroughList(guint key) {
    const int entries = static_cast<int>(cmbAd.get_model()->children().size());
    const bool down = key == GDK_KEY_Down || key == GDK_KEY_KP_Down;
    const bool up = key == GDK_KEY_Up || key == GDK_KEY_KP_Up;
    if ((!down && !up) || entries == 0) return false;
    const int current = std::min(listPosition_, entries - 1);
    const int next = down ? std::min(current + 1, entries - 1)
                          : (current < 0 ? entries - 1 : std::max(current - 1, 0));
    if (next != current) cmbAd.set_active(next);
    return true;
}

void frmBrowser::Label1_Click() {
    cmbAd.grab_focus();
}

void frmBrowser::mnuFileGo_Click() {
    const std::string text = cmbAd.get_entry()->get_text();
    if (!text.empty()) attempt([&] { wb.Navigate(text); });
}

void frmBrowser::cmdBack_Click() {
    attempt([&] { wb.GoBack(); });
    attempt([&] { wb.widget().grab_focus(); });
}

void frmBrowser::cmdFoward_Click() {
    attempt([&] { wb.GoForward(); });
    attempt([&] { wb.widget().grab_focus(); });
}

void frmBrowser::cmdStop_Click() {
    attempt([&] { wb.Stop(); });
    attempt([&] { client_.Cls(); });
    attempt([&] { wb.widget().grab_focus(); });
}

void frmBrowser::cmdRefresh_Click() {
    attempt([&] { wb.Refresh(); });
    attempt([&] { wb.widget().grab_focus(); });
}

void frmBrowser::mnuFileBack_Click() {
    attempt([&] { wb.GoBack(); });
}

void frmBrowser::mnuFileForward_Click() {
    attempt([&] { wb.GoForward(); });
}

void frmBrowser::mnuFileStop_Click() {
    attempt([&] { wb.Stop(); });
}

void frmBrowser::mnuQuickMail_Click() {
    openQuickLaunchSite(state.strMailSite);
}

void frmBrowser::mnuQuickGames_Click() {
    openQuickLaunchSite(state.strGamesSite);
}

void frmBrowser::mnuQuickCollege_Click() {
    openQuickLaunchSite(state.strCollegeSite);
}

// The site exactly as stored: the view makes the bare host name a web address.
void frmBrowser::openQuickLaunchSite(const std::string& site) {
    attempt([&] { wb.Navigate(site); });
    attempt([&] { wb.widget().grab_focus(); });
}

void frmBrowser::mnuViewToolbar_Click() {
    const bool shown = mnuViewToolbar.Checked();
    attempt([&] { mnuViewToolbar.setChecked(!shown); });
    for (Gtk::Button* button : {&cmdBack, &cmdFoward, &cmdRefresh, &cmdStop})
        attempt([&] { button->set_visible(!shown); });
}

void frmBrowser::mnuFileOffline_Click() {
    const bool offline = mnuFileOffline.Checked();
    attempt([&] { mnuFileOffline.setChecked(!offline); });
    attempt([&] { wb.setOffline(!offline); });
    attempt([&] { lblStat.set_text(std::string(idleCaption(!offline))); });
    attempt([&] { state.blnOnline = offline; });
}

void frmBrowser::wb_ProgressChange(std::int32_t Progress, std::int32_t) {
    if (!state.blnOnline) return;
    if (Progress > 3000) return;
    if (Progress <= 0) {
        attempt([&] { client_.Cls(); });
        return;
    }
    const auto twips = [](std::int32_t value) { return static_cast<float>(value); };
    const float top = twips(state.intBarTop);
    attempt([&] {
        client_.Line(50, top, twips(Progress), twips(add32(state.intBarTop, 50)), {1, 0, 0}, true);
    });
    attempt([&] {
        client_.Line(50, top, 3000, twips(add32(state.intBarTop, 50)), {15, 0, 0}, false);
    });
}

void frmBrowser::wb_StatusTextChange(const std::string& Text) {
    trackStatusText(Text, *this);
}

void frmBrowser::wb_HoverTextChange(const std::string& Text) {
    trackHoverText(Text, *this);
}

// Picture-free browsing: the page is fetched here, the view's own navigation cancelled, and
// the view sent to a local copy of the page's text. Only web pages are fetched: local and
// internal pages, the copy itself among them, go to the view untouched.
void frmBrowser::wb_BeforeNavigate2(const std::string& URL, bool& Cancel) {
    if (state.blnShowPictures) return;
    if (!isWebAddress(URL)) return;
    try {
        const std::string text = Inet1.OpenURL(URL, 0);
        Cancel = true;
        writePageCopy(program_.folder(), text);
        wb.Navigate(pageCopyPath(program_.folder()));
    } catch (const Failure& failure) {
        msgBox(*this, failure.description());
    }
}

// View Source: the text behind the address box's address, fetched here; a text that is no
// well-formed address is tried once more as a local file.
void frmBrowser::mnuViewSource_Click() {
    bool malformed = false;
    try {
        state.strSource = fetchSource(addressText());
    } catch (const Failure& failure) {
        malformed = failure.number() == failures::MalformedAddress;
    }
    if (malformed) attempt([&] { state.strSource = fetchSource(fileAddress(addressText())); });
    attempt([&] { program_.sourceWindow().SendData(state.strSource); });
    // Brought forward also when it is open already, so the new text is seen.
    attempt([&] { program_.sourceWindow().present(); });
}

// The text behind an address, decoded by what its response declared.
std::string frmBrowser::fetchSource(const std::string& address) {
    const std::string bytes = Inet1.OpenURL(address);
    return decodeForDisplay(bytes, Inet1.contentType());
}

void frmBrowser::mnuToolsPicture_Click() {
    if (mnuToolsPicture.Checked()) {
        attempt([&] { state.blnShowPictures = true; });
        attempt([&] { mnuToolsPicture.setChecked(false); });
    } else {
        attempt([&] { state.blnShowPictures = false; });
        attempt([&] { mnuToolsPicture.setChecked(true); });
    }
    attempt([&] { wb.setLoadImages(state.blnShowPictures); });
}

void frmBrowser::mnuToolLog_Click() {
    try {
        if (mnuToolLog.Checked()) {
            mnuToolLog.setChecked(false);
            state.blnLogSites = false;
            state.blnLogDates = false;
        } else {
            if (msgBox(*this, "Would you like to log date/time values?", "Date/Time?",
                       Buttons::YesNo, Icon::Question) == Answer::Yes)
                state.blnLogDates = true;
            mnuToolLog.setChecked(true);
            state.blnLogSites = true;
        }
    } catch (const Failure& failure) {
        msgBox(*this, "Error occurred: " + failure.description() + ". Can't log.", "Error",
               Buttons::Ok, Icon::Error);
    }
}

void frmBrowser::mnuToolsViewLog_Click() {
    try {
        // The desktop's answer is not looked at: a log not written yet simply does not open.
        ShellExecuteA(gobj(), "open", logPath(program_.folder()), "", "/", SW_SHOWNORMAL);
    } catch (const Failure&) {
        msgBox(*this, "Couldn't load log file. Please do it manually by checking log.txt",
               "Can't open log.txt", Buttons::Ok, Icon::Error);
    }
}

void frmBrowser::setStatusCaption(const std::string& caption) {
    lblStat.set_text(statusLineText(caption));
}
bool frmBrowser::offlineChecked() {
    return mnuFileOffline.Checked();
}
void frmBrowser::clearSurface() {
    client_.Cls();
}
std::string frmBrowser::addressText() {
    return cmbAd.get_entry()->get_text();
}
void frmBrowser::setAddressText(const std::string& text) {
    cmbAd.get_entry()->set_text(text);
}
bool frmBrowser::showPictures() {
    return state.blnShowPictures;
}
bool frmBrowser::logSites() {
    return state.blnLogSites;
}
bool frmBrowser::logDates() {
    return state.blnLogDates;
}
std::string& frmBrowser::lastStatus() {
    return state.strLastStatus;
}
std::string frmBrowser::dateText() {
    return localDateText();
}
void frmBrowser::appendLogEntry(const std::string& date, const std::string& address) {
    zendrel::appendLogEntry(program_.folder(), date, address);
}

} // namespace zendrel
