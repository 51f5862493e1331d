// A part of the UI in a chunk of its own, fetched when it is first shown (or preloaded): the entry chunk
// carries only what the first screen needs. While the chunk loads, a placeholder stands in its place; a
// chunk that cannot be fetched is reported in place with a retry, and the rest of the window keeps working.

import { Component, lazy, Suspense, useState, type ComponentType, type ReactNode } from "react";
import { errorText } from "../kit";
import { useTranslate } from "../kit/i18n";
import { SectionSkeleton } from "../kit/widgets";

/** The rejection of a chunk fetch, told apart from an error the part itself throws while rendering. */
export class ChunkLoadError extends Error {
  constructor(readonly reason: unknown) {
    super(errorText(reason));
    this.name = "ChunkLoadError";
  }
}

export type LazyPart<P> = ComponentType<P> & {
  /** Starts fetching the chunk without showing anything; a failure is shown once the part renders. */
  preload: () => void;
};

function ChunkFailure({ error, onRetry }: { error: ChunkLoadError; onRetry: () => void }) {
  const t = useTranslate();
  return (
    <div role="alert" data-chunk-failure="" className="flex flex-col items-start gap-2 text-[13px]">
      <p className="m-0 text-danger">{t("shell.lazy.loadFailed", { error: error.message })}</p>
      <button type="button" onClick={onRetry}>
        {t("common.retry")}
      </button>
    </div>
  );
}

type BoundaryProps = { onRetry: () => void; children: ReactNode };

type BoundaryState = { caught: { error: unknown } | null };

// Shows a failed fetch in place; an error of the part itself is thrown on to whatever handles it outside.
class ChunkBoundary extends Component<BoundaryProps, BoundaryState> {
  override state: BoundaryState = { caught: null };

  static getDerivedStateFromError(error: unknown): BoundaryState {
    return { caught: { error } };
  }

  override render() {
    const { caught } = this.state;
    if (caught === null) return this.props.children;
    if (caught.error instanceof ChunkLoadError) return <ChunkFailure error={caught.error} onRetry={this.props.onRetry} />;
    throw caught.error;
  }
}

export function defaultPartPlaceholder(): ReactNode {
  return (
    <div data-part-loading="">
      <SectionSkeleton />
    </div>
  );
}

/**
 * A component that renders the one `load` resolves to. `placeholder` shows while the chunk is fetched, so
 * the place never goes blank; after a failure, "Retry" fetches it again.
 */
export function lazyPart<P extends object>(
  load: () => Promise<ComponentType<P>>,
  placeholder: () => ReactNode = defaultPartPlaceholder,
): LazyPart<P> {
  // Typed loosely inside: the props are handed on unchanged, and `lazy` cannot see through a generic P.
  let pending: Promise<{ default: ComponentType<object> }> | null = null;
  const fetchPart = () => {
    pending ??= load().then(
      (component) => ({ default: component as ComponentType<object> }),
      (reason: unknown) => {
        pending = null;
        throw new ChunkLoadError(reason);
      },
    );
    return pending;
  };
  let Loaded = lazy(fetchPart);

  function Part(props: P) {
    const [attempt, setAttempt] = useState(0);
    const retry = () => {
      Loaded = lazy(fetchPart);
      setAttempt((n) => n + 1);
    };
    return (
      <ChunkBoundary key={attempt} onRetry={retry}>
        <Suspense fallback={placeholder()}>
          <Loaded {...props} />
        </Suspense>
      </ChunkBoundary>
    );
  }
  return Object.assign(Part, {
    preload: () => {
      fetchPart().catch(() => undefined);
    },
  });
}
