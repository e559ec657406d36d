// The clipboard component on the GTK clipboard (the CLIPBOARD selection). GTK may only be
// touched on the main thread, so every call is handed to the main loop.
#include <gtk/gtk.h>

#include <climits>
#include <memory>
#include <string_view>
#include <vector>

#include "capture/image_ops.h"
#include "clipboard/clipboard.h"
#include "clipboard/clipboard_component.h"
#include "clipboard/image_types.h"
#include "framework/main_thread.h"

namespace plavo_lib::clipboard {
namespace {

// Null means there is no default display, and each caller checks for it. The clipboard belongs to
// GTK and is not unreffed.
GtkClipboard* desktop_clipboard() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
}

constexpr const char* kNoDisplay = "keine Anzeige für die Zwischenablage verfügbar";

// Takes over the caller's reference to `list`: its entries are copied into the array form
// gtk_clipboard_set_with_data wants, and the destructor frees that array with the same count.
struct TargetTable {
  GtkTargetEntry* entries = nullptr;
  int count = 0;
  explicit TargetTable(GtkTargetList* list) {
    entries = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
  }
  ~TargetTable() { gtk_target_table_free(entries, count); }
};

// FALSE asks for the types gdk-pixbuf can load, whether or not it can write them. The caller owns
// the list.
GtkTargetList* loader_targets() {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_image_targets(list, 0, FALSE);
  return list;
}

// The offered targets that an installed image loader reads, image/png first.
std::vector<GdkAtom> readable_image_targets(GtkClipboard* clipboard) {
  GdkAtom* offered = nullptr;
  int count = 0;
  std::vector<GdkAtom> found;
  // The wait runs the main loop until the clipboard's owner answers, so other events may be
  // handled meanwhile.
  if (!gtk_clipboard_wait_for_targets(clipboard, &offered, &count)) return found;
  GtkTargetList* readable = loader_targets();
  const GdkAtom png = gdk_atom_intern_static_string("image/png");
  for (int i = 0; i < count; ++i) {
    if (!gtk_target_list_find(readable, offered[i], nullptr)) continue;
    // Only PNG moves to the front; the others keep the owner's order. If loaders exist for all
    // three, bmp, png, jpeg becomes png, bmp, jpeg.
    if (offered[i] == png)
      found.insert(found.begin(), offered[i]);
    else
      found.push_back(offered[i]);
  }
  gtk_target_list_unref(readable);
  g_free(offered);
  return found;
}

// Gives tightly packed 8-bit RGBA. `pixbuf` stays the caller's: with alpha it gets an extra
// reference, without alpha a new opaque copy is made, and with_alpha drops either one.
std::expected<ClipboardImage, std::string> rgba_of(GdkPixbuf* pixbuf) {
  std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> with_alpha(
      gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf)) : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0),
      g_object_unref);
  GdkPixbuf* p = with_alpha.get();
  if (p == nullptr || gdk_pixbuf_get_bits_per_sample(p) != 8 || gdk_pixbuf_get_n_channels(p) != 4)
    return std::unexpected(std::string("Bildformat der Zwischenablage nicht unterstützt"));
  const auto width = static_cast<std::size_t>(gdk_pixbuf_get_width(p));
  const auto height = static_cast<std::size_t>(gdk_pixbuf_get_height(p));
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(p));
  const guint8* pixels = gdk_pixbuf_read_pixels(p);
  ClipboardImage image{width, height, capture::Pixels(width * height * 4), {}};
  // Rows are copied one by one because the rowstride may exceed width * 4. With width 10 and
  // stride 48, row 2 is read from byte 96 and written to byte 80.
  for (std::size_t y = 0; y < height; ++y)
    std::copy_n(pixels + y * stride, width * 4, image.rgba.data() + y * width * 4);
  return image;
}

// Tries the readable targets in order. One that gives no contents or cannot be decoded is skipped,
// but an unsupported pixel format ends the search with rgba_of's error. From a PNG target only
// `png` is filled in; otherwise the size and `rgba` are.
std::expected<ClipboardImage, std::string> read_image_on_main() {
  GtkClipboard* clipboard = desktop_clipboard();
  if (clipboard == nullptr) return std::unexpected(std::string(kNoDisplay));
  const GdkAtom png = gdk_atom_intern_static_string("image/png");
  for (GdkAtom target : readable_image_targets(clipboard)) {
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, target);
    if (data == nullptr) continue;
    // PNG bytes are handed on undecoded: the caller decodes them once and may keep them.
    gint length = 0;
    const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
    if (target == png && bytes != nullptr && length > 0) {
      ClipboardImage image;
      image.png.assign(bytes, bytes + length);
      gtk_selection_data_free(data);
      return image;
    }
    // An empty PNG reply also lands here, yields no pixbuf and moves on to the next target. The
    // pixbuf does not depend on `data`, which can therefore be freed first.
    GdkPixbuf* pixbuf = gtk_selection_data_get_pixbuf(data);
    gtk_selection_data_free(data);
    if (pixbuf == nullptr) continue;
    auto image = rgba_of(pixbuf);
    g_object_unref(pixbuf);
    return image;
  }
  return std::unexpected(std::string("kein Bild in der Zwischenablage"));
}

// Offers `owner_data` under `targets`; on success the clipboard owns it and frees it with `clear`.
std::expected<void, std::string> offer_on_main(GtkTargetList* targets, GtkClipboardGetFunc get,
                                               GtkClipboardClearFunc clear, gpointer owner_data) {
  GtkClipboard* clipboard = desktop_clipboard();
  // Built before the display check so that the target list is released on every path.
  TargetTable table(targets);
  if (clipboard == nullptr) {
    clear(nullptr, owner_data);
    return std::unexpected(std::string(kNoDisplay));
  }
  if (!gtk_clipboard_set_with_data(clipboard, table.entries, static_cast<guint>(table.count), get, clear,
                                   owner_data)) {
    // GTK does not call `clear` for an offer it refused, and the caller has already given up
    // owner_data, so it is freed here.
    clear(clipboard, owner_data);
    return std::unexpected(std::string("Zwischenablage konnte nicht übernommen werden"));
  }
  return {};
}

// What an image on the clipboard holds: its PNG. Other types are written from a pixbuf over the
// PNG's pixels, decoded at the first request for one; until then no pixels are held.
struct ImageOffer {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> png;
  capture::Image image;
  GdkPixbuf* pixbuf = nullptr;
  // The pixbuf borrows the pixels of `image`. This body runs before the members are destroyed, so
  // the pixbuf is let go while they still exist.
  ~ImageOffer() {
    if (pixbuf != nullptr) g_object_unref(pixbuf);
  }
};

// GTK passes these numbers back to serve_image, where they choose between the stored PNG bytes and
// writing from the pixbuf.
constexpr guint kPngInfo = 0;
constexpr guint kWrittenInfo = 1;

// image/png first, then the types of every other image writer that takes an image of this size.
GtkTargetList* image_offer_targets(const ImageOffer& image) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add(list, gdk_atom_intern_static_string("image/png"), 0, kPngInfo);
  GSList* formats = gdk_pixbuf_get_formats();
  for (GSList* f = formats; f != nullptr; f = f->next) {
    auto* format = static_cast<GdkPixbufFormat*>(f->data);
    gchar* name = gdk_pixbuf_format_get_name(format);
    // PNG is skipped because it is already listed with kPngInfo. `name` is an allocated copy, so
    // both tests on it come before g_free.
    const bool offered = gdk_pixbuf_format_is_writable(format) && std::string_view(name) != "png" &&
                         writer_takes_size(name, image.width, image.height);
    g_free(name);
    if (!offered) continue;
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    for (gchar** type = types; type != nullptr && *type != nullptr; ++type)
      gtk_target_list_add(list, gdk_atom_intern(*type, FALSE), 0, kWrittenInfo);
    g_strfreev(types);
  }
  g_slist_free(formats);
  return list;
}

// GTK calls this when a program asks for one of the offered types. If the PNG cannot be decoded,
// `data` stays unset, the requester gets nothing, and the next request tries again.
void serve_image(GtkClipboard*, GtkSelectionData* data, guint info, gpointer owner) {
  auto* offer = static_cast<ImageOffer*>(owner);
  if (info == kPngInfo) {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, offer->png.data(),
                           static_cast<gint>(offer->png.size()));
    return;
  }
  if (offer->pixbuf == nullptr) {
    if (!offer->image) {
      auto decoded = capture::decode_image(offer->png);
      if (!decoded) {
        log_clipboard_error(std::unexpected(std::string("Bild der Zwischenablage nicht lesbar")));
        return;
      }
      offer->image = *decoded;
    }
    const capture::RgbaImage& image = *offer->image;
    // This copies no pixels and gets no destroy function, so offer->image has to stay unchanged
    // for as long as the pixbuf exists.
    offer->pixbuf = gdk_pixbuf_new_from_data(image.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                             static_cast<int>(image.width), static_cast<int>(image.height),
                                             static_cast<int>(image.width * 4), nullptr, nullptr);
  }
  gtk_selection_data_set_pixbuf(data, offer->pixbuf);
}

class GtkClipboardComponent final : public ClipboardComponent {
 public:
  std::expected<ClipboardImage, std::string> get_image() override {
    return framework::call_on_main(read_image_on_main);
  }

  std::expected<void, std::string> set_image(capture::Image image, std::vector<std::uint8_t> png) override {
    if (!image || image->width == 0 || image->height == 0) return std::unexpected(std::string("leeres Bild"));
    // The size limits keep the int casts in serve_image in range: width 536870911 still gives a
    // row of 2147483644 bytes. The pixel count is checked by division, which cannot overflow: 396
    // bytes at width 10 make 9 rows, too few for height 10.
    if (image->width > INT_MAX / 4 || image->height > INT_MAX || image->pixels.size() / 4 / image->width < image->height)
      return std::unexpected(std::string("Bild zu groß für die Zwischenablage"));
    if (png.empty()) return std::unexpected(std::string("kein PNG zum Bild"));
    // Freed with the call when the main loop no longer takes it.
    std::unique_ptr<ImageOffer> offer(new ImageOffer{image->width, image->height, std::move(png), nullptr});
    return framework::call_on_main([offer = std::move(offer)]() mutable {
      // The targets are read from *offer before release() gives up the pointer; after that,
      // offer_on_main or the clipboard deletes it.
      GtkTargetList* targets = image_offer_targets(*offer);
      return offer_on_main(targets, serve_image,
                           [](GtkClipboard*, gpointer owner) { delete static_cast<ImageOffer*>(owner); },
                           offer.release());
    });
  }

  std::expected<void, std::string> set_text(std::string_view text) override {
    // Because the length is given, an embedded NUL byte fails this check too; empty text passes.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
      return std::unexpected(std::string("Text ist kein gültiges UTF-8"));
    if (text.size() > INT_MAX) return std::unexpected(std::string("Text zu lang für die Zwischenablage"));
    // The text is copied because programs may ask for it long after set_text has returned.
    return framework::call_on_main([owned = std::make_unique<std::string>(text)]() mutable {
      GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
      gtk_target_list_add_text_targets(targets, 0);
      return offer_on_main(
          targets,
          [](GtkClipboard*, GtkSelectionData* data, guint, gpointer owner) {
            const auto* s = static_cast<const std::string*>(owner);
            gtk_selection_data_set_text(data, s->data(), static_cast<gint>(s->size()));
          },
          [](GtkClipboard*, gpointer owner) { delete static_cast<std::string*>(owner); }, owned.release());
    });
  }
};

// The types to store must be set before gtk_clipboard_store; null with 0 means all offered ones.
// Without a display nothing happens.
void store_on_main() {
  if (GtkClipboard* clipboard = desktop_clipboard()) {
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    gtk_clipboard_store(clipboard);
  }
}

}  // namespace

// Created on the first call. The component has no fields of its own; what it offers lives in the
// owner data handed to GTK.
ClipboardComponent& system_clipboard() {
  static GtkClipboardComponent component;
  return component;
}

void hand_over_on_exit() {
  // After a loop of its own has ended nobody may own the main context; the caller is then the
  // main thread itself and may use GTK directly.
  if (!framework::on_main_thread() && g_main_context_acquire(g_main_context_default())) {
    store_on_main();
    g_main_context_release(g_main_context_default());
    return;
  }
  // Reached on the main thread, or when another thread owns the main context and the acquire
  // fails.
  framework::call_on_main(store_on_main);
}

}  // namespace plavo_lib::clipboard
