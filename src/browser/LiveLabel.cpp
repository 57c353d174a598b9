#include "LiveLabel.h"

#include "GOwned.h"

#include <gtk/gtk-a11y.h>

namespace zendrel {
namespace {

struct Accessible {
    GtkLabelAccessible parent;
};
struct AccessibleClass {
    GtkLabelAccessibleClass parent;
};

gpointer parentClass = nullptr;

// The attributes of a live region, as web pages give them: the label itself and the region it
// makes are announced, whole, when the user is not busy.
AtkAttributeSet* getAttributes(AtkObject* object) {
    AtkAttributeSet* attributes = ATK_OBJECT_CLASS(parentClass)->get_attributes(object);
    static constexpr std::pair<const char*, const char*> live[] = {{"live", "polite"},
                                                                   {"container-live", "polite"},
                                                                   {"atomic", "true"},
                                                                   {"container-atomic", "true"}};
    for (auto [name, value] : live) {
        auto* attribute = g_new(AtkAttribute, 1);
        attribute->name = g_strdup(name);
        attribute->value = g_strdup(value);
        attributes = g_slist_append(attributes, attribute);
    }
    return attributes;
}

void initializeClass(gpointer type, gpointer) {
    parentClass = g_type_class_peek_parent(type);
    ATK_OBJECT_CLASS(type)->get_attributes = getAttributes;
}

GType accessibleType() {
    static const GType type = registerStaticType<Accessible, AccessibleClass>(
        GTK_TYPE_LABEL_ACCESSIBLE, "ZendrelLiveLabelAccessible", initializeClass);
    return type;
}

} // namespace

LiveLabel::LiveLabel() : Glib::ObjectBase("ZendrelLiveLabel") {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(gobj()), accessibleType());
}

} // namespace zendrel
