// Thin wrappers over the Radix dialog primitive: each piece carries a fixed `data-slot` and the app's look;
// class names from the caller are merged after the kit's own.

import * as DialogPrimitive from "@radix-ui/react-dialog";
import { forwardRef, useState, type ComponentPropsWithoutRef, type ElementRef } from "react";
import { useOpenModalCount } from "./openModals";
import { mergeClasses } from "../cn";

export function Dialog({ open, defaultOpen, onOpenChange, ...props }: ComponentPropsWithoutRef<typeof DialogPrimitive.Root>) {
  // Followed here as well when the caller leaves the state to the primitive, so the open count is right.
  const [openUncontrolled, setOpenUncontrolled] = useState(defaultOpen ?? false);
  useOpenModalCount(open ?? openUncontrolled);
  return (
    <DialogPrimitive.Root
      data-slot="dialog"
      modal
      open={open}
      defaultOpen={defaultOpen}
      onOpenChange={(next) => {
        setOpenUncontrolled(next);
        onOpenChange?.(next);
      }}
      {...props}
    />
  );
}

export function DialogPortal(props: ComponentPropsWithoutRef<typeof DialogPrimitive.Portal>) {
  return <DialogPrimitive.Portal data-slot="dialog-portal" {...props} />;
}

export const DialogOverlay = forwardRef<
  ElementRef<typeof DialogPrimitive.Overlay>,
  ComponentPropsWithoutRef<typeof DialogPrimitive.Overlay>
>(function DialogOverlay({ className, ...props }, ref) {
  return (
    <DialogPrimitive.Overlay
      ref={ref}
      data-slot="dialog-overlay"
      className={mergeClasses("fixed inset-0 isolate z-50 bg-black/10 supports-[backdrop-filter]:backdrop-blur-[4px]", className)}
      {...props}
    />
  );
});

export const DialogContent = DialogPrimitive.Content;

export const DialogTitle = forwardRef<
  ElementRef<typeof DialogPrimitive.Title>,
  ComponentPropsWithoutRef<typeof DialogPrimitive.Title>
>(function DialogTitle({ className, ...props }, ref) {
  return (
    <DialogPrimitive.Title
      ref={ref}
      data-slot="dialog-title"
      className={mergeClasses("text-base font-medium leading-none", className)}
      {...props}
    />
  );
});

export const DialogDescription = forwardRef<
  ElementRef<typeof DialogPrimitive.Description>,
  ComponentPropsWithoutRef<typeof DialogPrimitive.Description>
>(function DialogDescription({ className, ...props }, ref) {
  return (
    <DialogPrimitive.Description
      ref={ref}
      data-slot="dialog-description"
      className={mergeClasses("text-sm text-muted-foreground [&_a]:underline [&_a]:underline-offset-[3px]", className)}
      {...props}
    />
  );
});

/** The frame every dialog of the UI follows: overlay, centred content and the raised, blurred panel. The
 * panel is nearly opaque: where the web view draws no backdrop blur (no GPU compositing), the page behind
 * would otherwise show through its text. */
// Sizes against the window are divided by the browser build's CSS zoom of the root, which would otherwise
// scale the window's own height and width past its edges (unset in the host, where it is 1).
export const dialogFrame = {
  overlay: "bg-[rgba(16,16,24,0.35)] backdrop-blur-[4px]",
  heavyOverlay: "bg-[rgba(16,16,24,0.55)] backdrop-blur-[4px]",
  content:
    "fixed left-1/2 top-1/2 z-50 w-[calc((100vw_-_32px)_/_var(--ui-zoom,_1))] max-w-[440px] -translate-x-1/2 -translate-y-1/2 outline-none",
  documentContent:
    "fixed left-1/2 top-1/2 z-50 w-[calc((100vw_-_32px)_/_var(--ui-zoom,_1))] max-w-[640px] -translate-x-1/2 -translate-y-1/2 outline-none",
  panel:
    "dialog-panel max-h-[calc((100vh_-_48px)_/_var(--ui-zoom,_1))] overflow-y-auto rounded-[16px] border border-line bg-[color-mix(in_srgb,var(--raised)_95%,transparent)] p-6 shadow-soft backdrop-blur-[14px]",
} as const;
