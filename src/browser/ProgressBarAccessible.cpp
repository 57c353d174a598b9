/*
 * Gives a widget that draws nothing an ATK object with the progress bar role and a value from 0 to
 * 100. follow() stores the percentage and notifies; the ATK value functions then read it back from
 * the widget through percentOf(), so the number is kept in one place.
 */
#include "ProgressBarAccessible.h"

#include "GOwned.h"

#include <cmath>
#include <string>

#include <gtk/gtk-a11y.h>

namespace zendrel {
namespace {

// GObject needs the parent's struct as the first member, for the instance and for the class.
struct Accessible {
    GtkWidgetAccessible parent;
};
struct AccessibleClass {
    GtkWidgetAccessibleClass parent;
};

gpointer parentClass = nullptr;

// How far the bar has come, as its widget tells; 0 once the widget is gone.
double percentOf(AtkValue* value) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(value));
    auto* bar = widget ? dynamic_cast<ProgressBarAccessible*>(Glib::wrap(widget)) : nullptr;
    return bar ? bar->percent() : 0;
}

void getCurrentValue(AtkValue* value, GValue* out) {
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, percentOf(value));
}
void getMinimumValue(AtkValue*, GValue* out) {
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, 0);
}
void getMaximumValue(AtkValue*, GValue* out) {
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, 100);
}
// Either out pointer may be null. The text is a fresh copy that the caller frees; 33.4 reads "33
// %".
void getValueAndText(AtkValue* value, gdouble* current, gchar** text) {
    const double percent = percentOf(value);
    if (current) *current = percent;
    if (text) *text = g_strdup((std::to_string(std::lround(percent)) + " %").c_str());
}
AtkRange* getRange(AtkValue*) {
    return atk_range_new(0, 100, nullptr);
}

void initializeValue(AtkValueIface* iface) {
    iface->get_current_value = getCurrentValue;
    iface->get_minimum_value = getMinimumValue;
    iface->get_maximum_value = getMaximumValue;
    iface->get_value_and_text = getValueAndText;
    iface->get_range = getRange;
}

void initialize(AtkObject* object, gpointer data) {
    // The parent's step runs first, so that the role and name set here are the ones that stay.
    ATK_OBJECT_CLASS(parentClass)->initialize(object, data);
    object->role = ATK_ROLE_PROGRESS_BAR;
    atk_object_set_name(object, progressBarName);
}

void initializeClass(gpointer type, gpointer) {
    parentClass = g_type_class_peek_parent(type);
    ATK_OBJECT_CLASS(type)->initialize = initialize;
}

GType accessibleType() {
    // A GType name can be registered only once in a process, so the static keeps the first result.
    static const GType type =
        registerStaticType<Accessible, AccessibleClass, AtkValueIface, initializeValue>(
            GTK_TYPE_WIDGET_ACCESSIBLE, "ZendrelProgressBarAccessible", initializeClass,
            ATK_TYPE_VALUE);
    return type;
}

} // namespace

ProgressBarAccessible::ProgressBarAccessible() : Glib::ObjectBase("ZendrelProgressBar") {
    // Set before the widget's accessible object is first asked for, since that object is made
    // once, from the class's type at that time.
    gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(gobj()), accessibleType());
    set_has_window(false);
    set_can_focus(false);
}

void ProgressBarAccessible::follow(const std::optional<progressBar::Shown>& shown) {
    if (!shown) {
        if (get_visible()) hide();
        percent_ = 0;
        return;
    }
    if (!get_visible()) show();
    if (shown->percent == percent_) return;
    // Stored before the notification, because a listener may read the value back at once.
    percent_ = shown->percent;
    g_object_notify(G_OBJECT(gtk_widget_get_accessible(gobj())), "accessible-value");
}

} // namespace zendrel
