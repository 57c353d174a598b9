#include "frmBrowser.h"

#include "Failure.h"
#include "MessageBox.h"
#include "Mnemonic.h"
#include "Program.h"
#include "Twips.h"
#include "WindowIcons.h"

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
    std::vector<Gtk::Widget*> tabOrder;
    for (const ControlSlot& slot : controlSlots) {
        Gtk::Widget& widget = control(slot.control);
        widget.set_can_default(false);
        makeCompact(widget);
        client_.put(widget, 0, 0);
        if (slot.tabStop) tabOrder.push_back(&widget);
    }
    client_.set_focus_chain(tabOrder);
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
        sigc::mem_fun(*this, &frmBrowser::cmbAd_KeyDown), false);
    cmbAd.signal_changed().connect(sigc::mem_fun(*this, &frmBrowser::cmbAd_Change));
    cmbAd.property_popup_shown().signal_changed().connect([this] { listChoiceRaised_ = false; });
    watchListActivation();
    Label1Box.signal_button_press_event().connect([this](GdkEventButton*) {
        Label1_Click();
        return true;
    });
    wb.ProgressChange = [this](std::int32_t p, std::int32_t max) { wb_ProgressChange(p, max); };
    wb.StatusTextChange = [this](const std::string& text) { wb_StatusTextChange(text); };
    wb.HoverTextChange = [this](const std::string& text) { wb_HoverTextChange(text); };
    wb.BeforeNavigate2 = [this](const std::string& url, Navigation& how, bool& cancel) {
        wb_BeforeNavigate2(url, how, cancel);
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
    signal_size_allocate().connect(sigc::mem_fun(*this, &frmBrowser::Form_SizeAllocate), true);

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

Gtk::Widget& frmBrowser::control(Control which) {
    switch (which) {
    case Control::cmbAd:
        return cmbAd;
    case Control::Label1:
        return Label1Box;
    case Control::wb:
        return wb.widget();
    case Control::lblStat:
        return lblStat;
    case Control::cmdBack:
        return cmdBack;
    case Control::cmdFoward:
        return cmdFoward;
    case Control::cmdStop:
        return cmdStop;
    case Control::cmdRefresh:
        return cmdRefresh;
    }
    return cmbAd;
}

// The design's captions fit their boxes in the design's own small font; the theme's font is
// usually larger, and "Address:" would run into the address box. The window's controls take
// the theme's font at the largest size, in quarter pixels, at which every caption fits.
void frmBrowser::fitCaptions() {
    const BrowserLayout design = BrowserLayout::design();
    std::vector<Captioned> captioned{{Label1Box, Label1, design.Label1}};
    for (const ControlSlot& slot : controlSlots) {
        auto* button = dynamic_cast<Gtk::Button*>(&control(slot.control));
        if (!slot.onToolbar || !button) continue;
        if (auto* caption = dynamic_cast<Gtk::Label*>(button->get_child()))
            captioned.push_back({*button, *caption, design.*slot.place});
    }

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
    for (const ControlSlot& slot : controlSlots)
        if (slot.control != Control::wb) addStyle(control(slot.control), captionFont_);
}

void frmBrowser::placeControls() {
    for (const ControlSlot& slot : controlSlots) {
        Gtk::Widget& widget = control(slot.control);
        const Placement& place = layout_.*slot.place;
        client_.move(widget, toPixels(place.left), toPixels(place.top));
        widget.set_size_request(toPixels(place.width), toPixels(place.height));
        // GTK measures a hidden control again only when told: otherwise a hidden button would
        // come back at the size it had when it was hidden.
        if (!widget.get_visible()) widget.queue_resize();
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

// The window's Resize: its first allocation when shown, and every change of its size. The
// layout runs just after the allocation, since sizes set during one would be dropped.
void frmBrowser::Form_SizeAllocate(Gtk::Allocation& allocation) {
    if (allocation.get_width() == laidOutWidth_ && allocation.get_height() == laidOutHeight_)
        return;
    laidOutWidth_ = allocation.get_width();
    laidOutHeight_ = allocation.get_height();
    if (!pendingResize_.connected())
        pendingResize_ = Glib::signal_idle().connect(
            sigc::bind_return(sigc::mem_fun(*this, &frmBrowser::Form_Resize), false),
            Glib::PRIORITY_HIGH_IDLE);
}

void frmBrowser::mnuFileNewWindow_Click() {
    attempt([&] { state.frmNewWindow = &program_.openBrowserWindow(); });
}

void frmBrowser::mnuFileExit_Click() {
    close();
}

// The arrow keys step through the list; any other key goes to KeyPress as its character,
// Enter as 13.
bool frmBrowser::cmbAd_KeyDown(GdkEventKey* key) {
    if (stepThroughList(key->keyval)) return true;
    const bool enter = key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter;
    return cmbAd_KeyPress(enter ? 13 : static_cast<int>(gdk_keyval_to_unicode(key->keyval)));
}

bool frmBrowser::cmbAd_KeyPress(int KeyAscii) {
    const Glib::ustring text = cmbAd.get_entry()->get_text();
    if (text.empty()) return false;
    if (KeyAscii != 13) return false;
    attemptThenFocusView({[&] { cmbAd.append(text); }, [&] { wb.Navigate(text); }});
    return true;
}

// A change that chose an entry of the list; typing changes the box without choosing one.
void frmBrowser::cmbAd_Change() {
    if (cmbAd.get_active_row_number() >= 0) chooseListEntry(cmbAd.get_active_row_number());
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

// Each step tried in turn, then the focus given to the page, as the toolbar's buttons do.
void frmBrowser::attemptThenFocusView(std::initializer_list<std::function<void()>> steps) {
    for (const std::function<void()>& step : steps)
        attempt(step);
    attempt([&] { wb.widget().grab_focus(); });
}

void frmBrowser::cmdBack_Click() {
    attemptThenFocusView({[&] { wb.GoBack(); }});
}

void frmBrowser::cmdFoward_Click() {
    attemptThenFocusView({[&] { wb.GoForward(); }});
}

void frmBrowser::cmdStop_Click() {
    attemptThenFocusView({[&] { wb.Stop(); }, [&] { client_.Cls(); }});
}

void frmBrowser::cmdRefresh_Click() {
    attemptThenFocusView({[&] { wb.Refresh(); }});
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
    attemptThenFocusView({[&] { wb.Navigate(site); }});
}

} // namespace zendrel
