// The user's own invite code and the invite they bound, or the form to bind an inviter's code.

import { useEffect, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { ReferralBindResult, ReferralBinding } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { formatDateTime } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import { CopyButton } from "../kit/widgets";
import { inputClass } from "./formBits";
import { LoadedValue, profileLabelClass, profileRowClass, useLoadOnOpen } from "./loadOnOpen";
import { normalizeInviteCode } from "./inviteCode";
import { bindMessage } from "./profileModel";
import { toneClass } from "./toneClass";

export function ReferralSection({ client, open }: { client: SidecarClient; open: boolean }) {
  const t = useTranslate();
  const [code] = useLoadOnOpen(open, () => client.referralCode());
  const [binding, setBinding] = useLoadOnOpen<ReferralBinding>(open, () => client.referralBinding());
  const [field, setField] = useState("");
  const [bindRunning, setBindingRun] = useState(false);
  const [result, setResult] = useState<ReferralBindResult | null>(null);
  const [bindError, setBindError] = useState<string | null>(null);

  useEffect(() => {
    if (!open) return;
    setResult(null);
    setBindError(null);
  }, [open]);

  const bind = async () => {
    if (bindRunning || field === "") return;
    const sent = field;
    setResult(null);
    setBindError(null);
    setBindingRun(true);
    try {
      const answer = await client.referralBind(sent);
      setResult(answer);
      if (answer.bound) {
        setField("");
        setBinding({ state: "ok", value: { bound: true, inviter: answer.inviter ?? "", inviteCode: sent } });
      }
    } catch (reason) {
      setBindError(errorText(reason));
    } finally {
      setBindingRun(false);
    }
  };

  const bound = binding.state === "ok" && binding.value.bound ? binding.value : null;
  const message = result ? bindMessage(result) : null;
  return (
    <div data-section="referral" className="flex flex-col gap-2">
      <div className={profileRowClass}>
        <span className={profileLabelClass}>{t("components.profileDialog.myInviteCode")}</span>
        <LoadedValue loaded={code}>
          {(value) => (
            <>
              <span className="font-mono tracking-[0.2em] text-text">{value.inviteCode}</span>
              <CopyButton value={value.inviteCode} className="ml-auto" />
            </>
          )}
        </LoadedValue>
      </div>
      {bound ? (
        <>
          <div className={profileRowClass}>
            <span className={profileLabelClass}>{t("components.profileDialog.inviter")}</span>
            <span className="min-w-0 break-all font-mono text-[12px] text-text">{bound.inviter || "—"}</span>
          </div>
          {bound.inviteCode || bound.boundAt !== undefined ? (
            <p className="m-0 text-[12px] text-text-2">
              {[bound.inviteCode, bound.boundAt !== undefined ? formatDateTime(bound.boundAt) : undefined].filter(Boolean).join(" · ")}
            </p>
          ) : null}
          {bound.rewardIssued === false ? <p className="m-0 text-[12px] text-text-2">{t("components.profileDialog.rewardPending")}</p> : null}
        </>
      ) : binding.state !== "loading" ? (
        <form
          className="flex gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            void bind();
          }}
        >
          <input
            className={`${inputClass} font-mono tracking-[0.15em]`}
            placeholder={t("components.profileDialog.inviteCodePlaceholder")}
            aria-label={t("components.profileDialog.enterInviteCode")}
            autoComplete="off"
            spellCheck={false}
            value={field}
            onChange={(event) => setField(normalizeInviteCode(event.target.value))}
          />
          <button
            type="submit"
            disabled={bindRunning || field === ""}
            className="shrink-0 rounded-md border border-line-strong bg-surface-2 px-3 py-1.5 text-[13px] text-text disabled:cursor-not-allowed disabled:opacity-50"
          >
            {t("components.profileDialog.bind")}
          </button>
        </form>
      ) : null}
      {binding.state === "failed" ? <p className="m-0 text-[12px] text-muted">{binding.error}</p> : null}
      {message ? (
        <p className={mergeClasses("m-0 text-[12.5px]", message.tone === "accent" ? "text-accent" : toneClass[message.tone])}>
          {t(message.key, message.vars)}
        </p>
      ) : null}
      {bindError ? <p className="m-0 text-[12.5px] text-danger">{bindError}</p> : null}
    </div>
  );
}
