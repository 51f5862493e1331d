declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    kit: typeof import("./kit").default;
  }
}

export default {
  "components.languageMenu.label": "Language",
  "components.confirmDialog.busy": "Working…",
  "components.loadingState.ariaLabel": "Loading",
  "components.pager.prev": "Prev",
  "components.pager.next": "Next",
  "components2.dateRange.hint": "Filter by day — a range of at most {n} days",
  "components2.dateRange.from": "From day",
  "components2.dateRange.to": "To day",
  "components2.dateRange.clear": "Clear day range",
  "components2.venueChip.paper": "PAPER",
  "components2.venueChip.live": "LIVE · {venue}",
  "components2.addressRow.copy": "copy",
  "components2.addressRow.copied": "copied",
  "components2.addressQr.enlargeTitle": "Click to enlarge",
  "components2.addressQr.enlargeAriaLabel": "Enlarge QR code for {address}",
  "components2.addressQr.qrAriaLabel": "QR code for {address}",
  "components2.addressQr.qrAriaLabelEnlarged": "QR code for {address}, enlarged",
};
