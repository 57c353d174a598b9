#include "frmBrowser.h"

#include "Failure.h"
#include "MessageBox.h"
#include "Mnemonic.h"
#include "Program.h"
#include "Twips.h"
#include "ViewCookies.h"
#include "WindowIcons.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <glibmm/main.h>
#include <gtkmm/entry.h>

namespace zendrel {

frmBrowser::frmBrowser(Program& program)
    : wb(OfflineMode::shared(), &program.eventGate()), program_(program),
      startPage_(program.folder() + "/default.htm"),
      client_(toPixels(openingClientWidth), toPixels(openingClientHeight)) {
    set_title(programTitle);
    set_icon(browserIcon());
    add_accel_group(accelerators_);

    // Controls at their opening places; the first layout moves them.
    Label1.set_text_with_mnemonic(mnemonic("A&ddress:"));
    Label1.set_mnemonic_widget(*cmbAd.get_entry());
    Label1.set_xalign(0);
    Label1Box.set_visible_window(false);
    Label1Box.add(Label1);
    lblStat.set_xalign(0);
    lblStat.set_ellipsize(Pango::ELLIPSIZE_END);
    // Read as a status bar, so that screen readers tell its changes.
    lblStat.get_accessible()->set_role(Atk::ROLE_STATUSBAR);
    // The menus and the buttons' captions, from the table of commands.
    buildCommands();
    std::vector<Gtk::Widget*> tabOrder;
    for (const ControlSlot& slot : controlSlots) {
        Gtk::Widget& widget = control(slot.control);
        widget.set_can_default(false);
        client_.put(widget, 0, 0);
        if (slot.tabStop) tabOrder.push_back(&widget);
    }
    client_.set_focus_chain(tabOrder);
    styleControls();
    placeControls();

    box_.pack_start(menuBar_, Gtk::PACK_SHRINK);
    box_.pack_start(client_, Gtk::PACK_EXPAND_WIDGET);
    add(box_);
    box_.show_all();
    int menuMinimum = 0, menuNatural = 0;
    menuBar_.get_preferred_height(menuMinimum, menuNatural);
    set_default_size(toPixels(openingClientWidth), toPixels(openingClientHeight) + menuNatural);

    // Connections, per control in tab order, then the buttons and the menus.
    cmbAd.get_entry()->signal_key_press_event().connect(
        sigc::mem_fun(*this, &frmBrowser::cmbAd_KeyDown), false);
    cmbAd.signal_changed().connect(sigc::mem_fun(*this, &frmBrowser::cmbAd_Change));
    cmbAd.get_entry()->signal_changed().connect([this] { cmbAd_TextChange(); });
    cmbAd.property_popup_shown().signal_changed().connect([this] { listChoiceRaised_ = false; });
    watchListActivation();
    Label1Box.signal_button_press_event().connect([this](GdkEventButton*) {
        Label1_Click();
        return true;
    });
    wbEvents_ += wb.ProgressChange.connect(sigc::mem_fun(*this, &frmBrowser::wb_ProgressChange));
    wbEvents_ +=
        wb.StatusTextChange.connect(sigc::mem_fun(*this, &frmBrowser::wb_StatusTextChange));
    wbEvents_ += wb.HoverTextChange.connect(sigc::mem_fun(*this, &frmBrowser::wb_HoverTextChange));
    wbEvents_ +=
        wb.NavigateComplete2.connect(sigc::mem_fun(*this, &frmBrowser::wb_NavigateComplete2));
    wbEvents_ +=
        wb.NavigateAbandoned.connect(sigc::mem_fun(*this, &frmBrowser::wb_NavigateAbandoned));
    wbEvents_ += wb.BeforeNavigate2.connect(sigc::mem_fun(*this, &frmBrowser::wb_BeforeNavigate2));
    wbEvents_ += wb.NewWindow.connect(sigc::mem_fun(*this, &frmBrowser::wb_NewWindow));
    wbEvents_ += wb.DownloadFailed.connect(sigc::mem_fun(*this, &frmBrowser::wb_DownloadFailed));
    // The program's own fetch signs in as the view does.
    Inet1.cookiesFor = [this](const std::string& url, Inet::CookieReply reply) {
        fetchCookies_.forHop(url, std::move(reply));
    };
    Inet1.cookiesSet = NavigationCookies::set;
    // The buttons and the menus: each row of the table of commands on its handler.
    connectCommands();
    signal_size_allocate().connect(sigc::mem_fun(*this, &frmBrowser::Form_SizeAllocate), true);

    cmbAd.grab_focus();
}

frmBrowser::~frmBrowser() {
    pendingResize_.disconnect();
    if (listMenu_) g_signal_handler_disconnect(listMenu_, listActivation_);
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

// What the window shows around its client area, in pixels: the menu bar, the title bar that
// the toolkit draws itself (on Wayland, and wherever the window decorates itself), and the
// frame that a window manager puts around it. A self-drawn window's shadow is no part of it:
// it is drawn in the window's own allocation but shows nothing of the window.
std::pair<int, int> frmBrowser::aroundClientArea() {
    int across = 0;
    int down = menuBar_.get_visible() ? menuBar_.get_allocated_height() : 0;
    // The toolkit's own title bar is an internal child of the window, beside box_.
    gtk_container_forall(
        GTK_CONTAINER(gobj()),
        [](GtkWidget* child, gpointer height) {
            if (gtk_widget_get_visible(child) &&
                gtk_style_context_has_class(gtk_widget_get_style_context(child),
                                            GTK_STYLE_CLASS_TITLEBAR))
                *static_cast<int*>(height) += gtk_widget_get_allocated_height(child);
        },
        &down);
    if (const auto gdkWindow = get_window()) {
        Gdk::Rectangle frame;
        gdkWindow->get_frame_extents(frame);
        across += std::max(0, frame.get_width() - gdkWindow->get_width());
        down += std::max(0, frame.get_height() - gdkWindow->get_height());
    }
    return {across, down};
}

// Lays out for the window's outer size as the user sees it.
void frmBrowser::Form_Resize() {
    const auto [across, down] = aroundClientArea();
    const OuterSize outer =
        outerSize(toTwips(client_.get_allocated_width()), toTwips(client_.get_allocated_height()),
                  toTwips(across), toTwips(down));
    layOut(outer.width, outer.height, layout_, state.intBarTop);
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

// A page's link for a new window opens in a window made as New Window makes one, which then
// goes to the link; frmNewWindow stays New Window's own, and this window stays as it is.
void frmBrowser::wb_NewWindow(const std::string& URL) {
    attempt([&] { program_.openBrowserWindow().openAsTyped(URL); });
}

void frmBrowser::openAsTyped(const std::string& address) {
    attemptThenFocusView(
        {[&] { cmbAd.get_entry()->set_text(address); }, [&] { wb.Navigate(address); }});
}

void frmBrowser::mnuFileExit_Click() {
    close();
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

void frmBrowser::wb_DownloadFailed(const std::string& reason) {
    msgBox(*this, reason, {}, Buttons::Ok, Icon::Error);
}

} // namespace zendrel
