import { openExternal } from "../kit/widgets";

/** A transaction hash; with an explorer URL, a link that opens in the system browser. */
export function TxHashLink({ url, txHash }: { url?: string | undefined; txHash: string }) {
  if (!url) return <span className="break-all font-mono text-[12px]">{txHash}</span>;
  return (
    <a
      href={url}
      title={url}
      target="_blank"
      rel="noopener noreferrer"
      onClick={(e) => openExternal(url, e)}
      className="break-all font-mono text-[12px] text-accent"
    >
      {txHash}
    </a>
  );
}
